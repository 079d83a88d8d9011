#!/usr/bin/env python3
"""Holds the project to the layer table in cmake/layers.cmake.

    check_layers.py SOURCE_DIR [BUILD_DIR]

Reads every #include line of the sources and headers git knows of, tracked or not yet (or,
outside a checkout, every one under SOURCE_DIR), and of the C++ files the build generated
under BUILD_DIR; an include in angle brackets that names a file of the project is read as the
project include it is, since every library has the project's root on its include path; with
BUILD_DIR, also the targets, links and generator runs that configure wrote to
BUILD_DIR/layers.json (cmake/layer_check.cmake). It reports:

  - an include outside the table: of a folder that the file's entry may not use, of a file in
    no entry, or of a system header group that the entry does not list;
  - an allowance of the table that nothing uses: a USES entry that no file of the entry
    includes from and no generator of which runs for it, a TESTS_USE entry that no test file
    includes from, a SYSTEM group whose headers no file of the entry includes;
  - a link of a target that no include of the target's files stands behind: a library of
    another entry none of them includes from, or a system library none of them includes;
  - a cycle over USES (TESTS_USE ends at test programs and takes no part).

Prints one line per fault, as FILE:LINE: message, and exits with 1 when there is any.
"""
import json
import re
import subprocess
import sys
from pathlib import Path

SUFFIXES = {".h", ".cc", ".c", ".cpp", ".hpp", ".inc"}
HEADERS = {".h", ".hpp", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TABLE = "cmake/layers.cmake"


def parse_table(text):
    """The nurt_layer() entries (each with the table line it is on) and the system groups."""
    text = re.sub(r"#[^\n]*", "", text)
    groups = {}
    for body in re.findall(r"nurt_system_group\(([^)]*)\)", text):
        words = body.split()
        if words[0] == "group":  # the macro's own definition
            continue
        if len(words) < 2 or words[1] != "HEADERS" or "PACKAGES" not in words:
            raise SystemExit(f"{TABLE}: nurt_system_group({words[0]}) needs HEADERS and PACKAGES")
        groups[words[0]] = words[2:words.index("PACKAGES")]
    layers = {}
    for match in re.finditer(r"nurt_layer\(([^)]*)\)", text):
        words = match.group(1).split()
        if words[0] == "folder":  # the macro's own definition
            continue
        entry = {"USES": [], "TESTS_USE": [], "SYSTEM": [], "line": text.count("\n", 0, match.start()) + 1}
        key = None
        for word in words[1:]:
            if word in ("USES", "TESTS_USE", "SYSTEM"):
                key = word
            elif key is None:
                raise SystemExit(f"{TABLE}: {words[0]}: {word} before USES, TESTS_USE or SYSTEM")
            else:
                entry[key].append(word)
        if words[0] in layers:
            raise SystemExit(f"{TABLE}: {words[0]} appears twice")
        layers[words[0]] = entry
    for name, entry in layers.items():
        for used in entry["USES"] + entry["TESTS_USE"]:
            if used not in layers:
                raise SystemExit(f"{TABLE}: {name} uses {used}, which has no entry")
        for group in entry["SYSTEM"]:
            if group not in groups:
                raise SystemExit(f"{TABLE}: {name} names the unknown system group {group}")
    return layers, groups


def owner(path, layers):
    """The longest folder (or file) of the table that holds `path`, or None."""
    best = None
    for key in layers:
        if path == key or path.startswith(key + "/"):
            if best is None or len(key) > len(best):
                best = key
    return best


def project_files(source):
    """The files git tracks and those it does not track yet but does not ignore: a new file
    compiles before it is added, and is held to the table from then on."""
    try:
        listed = []
        for extra in ([], ["--others", "--exclude-standard"]):
            listed += subprocess.run(["git", "-C", str(source), "ls-files", "-z", *extra], check=True,
                                     capture_output=True, text=True).stdout.split("\0")
        return [source / name for name in dict.fromkeys(listed) if name]
    except (OSError, subprocess.CalledProcessError):
        return [p for p in source.rglob("*") if not any(part.startswith(("build", ".")) for part in p.relative_to(source).parts)]


def generated_path(build, path):
    """The project path of a file the build wrote: generated headers live under include/."""
    parts = path.relative_to(build).parts
    return "/".join(parts[1:] if parts[0] == "include" else parts)


def generated_files(build):
    """C++ the build wrote, under the folder of the project it was generated for."""
    out = []
    for path in build.rglob("*"):
        rel = path.relative_to(build)
        if path.suffix not in SUFFIXES or "CMakeFiles" in rel.parts or rel.parts[0].startswith("_deps"):
            continue
        out.append((path, generated_path(build, path)))
    return out


class Tree:
    """The files of the project, their includes, and what each include reaches."""

    def __init__(self, source, build, layers, groups):
        self.source, self.build, self.layers, self.groups = source, build, layers, groups
        self.includes = {}  # path -> [(line number, kind, name)]

    def project_path(self, path):
        if self.build is not None and path.is_relative_to(self.build):
            return generated_path(self.build, path)
        if path.is_relative_to(self.source):
            return str(path.relative_to(self.source))
        return None

    def includes_of(self, path):
        if path not in self.includes:
            found = []
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if m:
                    found.append((number, m.group(1), m.group(2)))
            self.includes[path] = found
        return self.includes[path]

    def group_of(self, name):
        """The system group whose headers hold `name` (an #include <name>), or None."""
        for group, prefixes in self.groups.items():
            if any(name == p or name.startswith(p) for p in prefixes):
                return group
        return None

    def names_project_file(self, kind, name):
        """Whether an include names a file of the project by its path from the root: a quoted
        one with a folder, or one in angle brackets that no system group holds and that names a
        table entry's folder or a file of the source or build tree."""
        if "/" not in name:
            return False
        if kind == '"':
            return True
        if self.group_of(name) is not None:
            return False
        return owner(name, self.layers) is not None or self.resolve(self.source, name) is not None

    def resolve(self, path, name):
        """The file a quoted include names, if it is one of the project's or the build's."""
        candidates = [path.parent / name] if "/" not in name else \
            [self.source / name] + ([self.build / "include" / name, self.build / name] if self.build else [])
        for candidate in candidates:
            if candidate.is_file():
                return candidate
        return None


def check_includes(tree, files):
    """Each include against the table; returns the faults and what each entry's files use."""
    faults = []
    layers = tree.layers
    used = {name: {"USES": set(), "TESTS_USE": set(), "SYSTEM": set(), "tests only": set()} for name in layers}
    for path, rel in files:
        folder = owner(rel, layers)
        if folder is None:
            faults.append(f"{rel}:1: no layer of {TABLE} holds this file")
            continue
        entry = layers[folder]
        is_test = path.name.endswith("_test.cc")
        allowed = set(entry["USES"]) | (set(entry["TESTS_USE"]) if is_test else set())
        for number, kind, name in tree.includes_of(path):
            if kind == "<" and not tree.names_project_file(kind, name):
                group = tree.group_of(name)
                if group is None:
                    continue
                if group not in entry["SYSTEM"]:
                    faults.append(f"{rel}:{number}: <{name}> is not for {folder} ({TABLE})")
                used[folder]["SYSTEM"].add(group)
                continue
            if not tree.names_project_file(kind, name):
                continue  # a file beside this one
            shown = f'"{name}"' if kind == '"' else f"<{name}>"
            target = owner(name, layers)
            if target is None:
                faults.append(f"{rel}:{number}: {shown} is in no layer of {TABLE}")
            elif target != folder and target not in allowed:
                faults.append(f"{rel}:{number}: {folder} may not include {shown} of {target} ({TABLE})")
            elif target != folder:
                if is_test:
                    used[folder]["TESTS_USE"].add(target)
                    used[folder]["tests only"].add(target)
                else:
                    used[folder]["USES"].add(target)
    return faults, used


def check_allowances(layers, used, runs):
    """Every allowance of the table used by an include or, for USES, by a generator run."""
    faults = []
    for run in runs:
        if run["entry"] in used and run["tool_entry"] != run["entry"]:
            used[run["entry"]]["USES"].add(run["tool_entry"])
    for name, entry in layers.items():
        at = f"{TABLE}:{entry['line']}"
        for dep in entry["USES"]:
            if dep not in used[name]["USES"]:
                hint = ": only its tests include it, so it belongs in TESTS_USE" if dep in used[name]["tests only"] else ""
                faults.append(f"{at}: {name} lists {dep} in USES, but no file of {name} includes from it "
                              f"and no generator of it runs for {name}{hint}")
        for dep in entry["TESTS_USE"]:
            if dep in entry["USES"]:
                faults.append(f"{at}: {name} lists {dep} in TESTS_USE as well as in USES")
            elif dep not in used[name]["TESTS_USE"]:
                faults.append(f"{at}: {name} lists {dep} in TESTS_USE, but no test of {name} includes from it")
        for group in entry["SYSTEM"]:
            if group not in used[name]["SYSTEM"]:
                faults.append(f"{at}: {name} lists the system group {group}, but no file of {name} includes its headers")
    return faults


def target_files(tree, target, files_by_entry):
    """A target's sources and the headers of its own entry that they include, transitively."""
    entry = target["entry"]
    if target["sources"]:
        todo = [Path(s) for s in target["sources"]]
    else:  # headers only: the headers of the folder that defines it
        folder = tree.project_path(Path(target["dir"]))
        todo = [p for p, rel in files_by_entry.get(entry, [])
                if p.suffix in HEADERS and (folder in ("", ".") or rel.startswith(folder + "/"))]
    seen = set()
    while todo:
        path = todo.pop()
        if path in seen:
            continue
        seen.add(path)
        if not path.is_file():
            raise SystemExit(f"{path}: a source of {target['name']} that does not exist: build the project first")
        for _, kind, name in tree.includes_of(path):
            if kind != '"' and not tree.names_project_file(kind, name):
                continue
            found = tree.resolve(path, name)
            if found is not None and owner(tree.project_path(found) or "", tree.layers) == entry:
                todo.append(found)
    return seen


def check_links(tree, targets, files_by_entry):
    """Every link of a target with an include of the target's files behind it."""
    faults = []
    for target in targets:
        entry = target["entry"]
        where = f"{tree.project_path(Path(target['dir']))}/CMakeLists.txt"
        if entry not in tree.layers:
            faults.append(f"{where}: {target['name']} belongs to {entry}, which is no entry of {TABLE}")
            continue
        reached, groups = set(), set()
        for path in target_files(tree, target, files_by_entry):
            for _, kind, name in tree.includes_of(path):
                if tree.names_project_file(kind, name):
                    reached.add(owner(name, tree.layers))
                elif kind == "<":
                    groups.add(tree.group_of(name))
        for link in target["links"]:
            if "entry" in link and link["entry"] != entry and link["entry"] not in reached:
                faults.append(f"{where}: {target['name']} ({entry}) links {link['name']} ({link['entry']}), "
                              f"but none of its files includes from {link['entry']}: drop the link")
            for group in link.get("groups", []):
                if group not in groups:
                    faults.append(f"{where}: {target['name']} ({entry}) links {link['name']} (system group {group}), "
                                  f"but none of its files includes a header of {group}: drop the link")
    return faults


def check_cycles(layers):
    """Each set of entries that USES ties in a circle, with its shortest circle through the entry
    first in the table: the table lists the lowest layers first, so that entry is the likeliest
    to use one above it."""
    order = {name: i for i, name in enumerate(layers)}
    faults, index, low, stack, on_stack = [], {}, {}, [], set()

    def connect(name):  # Tarjan's strongly connected components
        index[name] = low[name] = len(index)
        stack.append(name)
        on_stack.add(name)
        for dep in layers[name]["USES"]:
            if dep not in index:
                connect(dep)
                low[name] = min(low[name], low[dep])
            elif dep in on_stack:
                low[name] = min(low[name], index[dep])
        if low[name] == index[name]:
            members = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.add(member)
                if member == name:
                    break
            if len(members) > 1 or name in layers[name]["USES"]:
                faults.append(circle(members))

    def circle(members):
        start = min(members, key=order.get)
        paths, todo = {start: [start]}, [start]
        while todo:  # breadth first, within the set, back to start
            name = todo.pop(0)
            for dep in layers[name]["USES"]:
                if dep == start:
                    path = paths[name] + [start]
                    text = f"{TABLE}:{layers[start]['line']}: USES runs in a circle: {' -> '.join(path)}"
                    if len(members) > len(path) - 1:
                        text += f" (one of the circles among {', '.join(sorted(members, key=order.get))})"
                    return text
                if dep in members and dep not in paths:
                    paths[dep] = paths[name] + [dep]
                    todo.append(dep)
        raise AssertionError("a strongly connected set without a circle")

    for name in layers:
        if name not in index:
            connect(name)
    return faults


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    source = Path(sys.argv[1]).resolve()
    build = Path(sys.argv[2]).resolve() if len(sys.argv) == 3 else None
    layers, groups = parse_table((source / TABLE).read_text())
    tree = Tree(source, build, layers, groups)
    files = [(p, str(p.relative_to(source))) for p in project_files(source) if p.suffix in SUFFIXES and p.is_file()]
    files = [(p, rel) for p, rel in files if not rel.startswith("fuzz/corpus/")]
    targets, runs = [], []
    if build is not None:
        files += generated_files(build)
        description = build / "layers.json"
        if not description.is_file():
            raise SystemExit(f"{description} is missing: configure the build first")
        written = json.loads(description.read_text())
        targets, runs = written["targets"], written["runs"]
    files_by_entry = {}
    for path, rel in files:
        files_by_entry.setdefault(owner(rel, layers), []).append((path, rel))

    faults, used = check_includes(tree, files)
    faults += check_allowances(layers, used, runs)
    faults += check_links(tree, targets, files_by_entry)
    faults += check_cycles(layers)
    for fault in faults:
        print(fault)
    print(f"{len(files)} files, {len(targets)} targets and {len(runs)} generator runs checked, "
          f"{len(faults)} faults", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
