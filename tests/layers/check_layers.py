#!/usr/bin/env python3
"""Checks every #include line of the project against the layer table in cmake/layers.cmake.

    check_layers.py SOURCE_DIR [BUILD_DIR]

Scans the sources and headers git knows of (or, outside a checkout, every one under
SOURCE_DIR), and the C++ files the build generated under BUILD_DIR. Prints one line per
include outside the table, as FILE:LINE: message, and exits with 1 when there is any.
"""
import re
import subprocess
import sys
from pathlib import Path

SUFFIXES = {".h", ".cc", ".c", ".cpp", ".hpp", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def parse_table(text):
    """The nurt_layer() calls and the system header groups of the table."""
    text = re.sub(r"#[^\n]*", "", text)
    groups = {name: values.split() for name, values in re.findall(r"set\(NURT_SYSTEM_(\w+)\s+([^)]*)\)", text)}
    layers = {}
    for body in re.findall(r"nurt_layer\(([^)]*)\)", text):
        words = body.split()
        if words[0] == "folder":  # the macro's own definition
            continue
        entry = {"USES": [], "TESTS_USE": [], "SYSTEM": []}
        key = None
        for word in words[1:]:
            if word in entry:
                key = word
            elif key is None:
                raise SystemExit(f"layers table: {words[0]}: {word} before USES, TESTS_USE or SYSTEM")
            else:
                entry[key].append(word)
        if words[0] in layers:
            raise SystemExit(f"layers table: {words[0]} appears twice")
        layers[words[0]] = entry
    for name, entry in layers.items():
        for used in entry["USES"] + entry["TESTS_USE"]:
            if used not in layers:
                raise SystemExit(f"layers table: {name} uses {used}, which has no entry")
        for group in entry["SYSTEM"]:
            if group not in groups:
                raise SystemExit(f"layers table: {name} names the unknown header group {group}")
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
    try:
        listed = subprocess.run(["git", "-C", str(source), "ls-files"], check=True, capture_output=True,
                                text=True).stdout.split()
        return [source / name for name in listed]
    except (OSError, subprocess.CalledProcessError):
        return [p for p in source.rglob("*") if not any(part.startswith(("build", ".")) for part in p.relative_to(source).parts)]


def generated_files(build):
    """C++ the build wrote, under the folder of the project it was generated for."""
    out = []
    for path in build.rglob("*"):
        rel = path.relative_to(build)
        if path.suffix not in SUFFIXES or "CMakeFiles" in rel.parts or rel.parts[0].startswith("_deps"):
            continue
        # Generated headers live under include/<folder>/ in the build tree.
        parts = rel.parts[1:] if rel.parts[0] == "include" else rel.parts
        out.append((path, "/".join(parts)))
    return out


def check(files, layers, groups):
    faults = []
    restricted = [p for g in groups.values() for p in g]
    for path, rel in files:
        folder = owner(rel, layers)
        if folder is None:
            faults.append(f"{rel}:1: no layer of cmake/layers.cmake holds this file")
            continue
        entry = layers[folder]
        allowed = set(entry["USES"])
        if path.name.endswith("_test.cc"):
            allowed |= set(entry["TESTS_USE"])
        prefixes = [p for g in entry["SYSTEM"] for p in groups[g]]
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            if kind == "<":
                if any(name == p or name.startswith(p) for p in restricted) and \
                        not any(name == p or name.startswith(p) for p in prefixes):
                    faults.append(f"{rel}:{number}: <{name}> is not for {folder} (cmake/layers.cmake)")
                continue
            if "/" not in name:
                continue  # a file beside this one
            target = owner(name, layers)
            if target is None:
                faults.append(f"{rel}:{number}: \"{name}\" is in no layer of cmake/layers.cmake")
            elif target != folder and target not in allowed:
                faults.append(f"{rel}:{number}: {folder} may not include \"{name}\" of {target} (cmake/layers.cmake)")
    return faults


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    source = Path(sys.argv[1]).resolve()
    layers, groups = parse_table((source / "cmake" / "layers.cmake").read_text())
    files = [(p, str(p.relative_to(source))) for p in project_files(source) if p.suffix in SUFFIXES and p.is_file()]
    files = [(p, rel) for p, rel in files if not rel.startswith("fuzz/corpus/")]
    if len(sys.argv) == 3:
        files += generated_files(Path(sys.argv[2]).resolve())
    faults = check(files, layers, groups)
    for fault in faults:
        print(fault)
    print(f"{len(files)} files checked, {len(faults)} includes outside the layers", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
