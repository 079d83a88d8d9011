"""The configure half of the layer check, on the small project in configure_fixture/."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
FIXTURE = HERE / "configure_fixture"
CMAKE = os.environ.get("NURT_CMAKE", "cmake")
GENERATOR = os.environ.get("NURT_CMAKE_GENERATOR", "Ninja")
CMAKE_DIR = Path(os.environ.get("NURT_SOURCE_DIR", HERE.parent.parent)) / "cmake"


class ConfigureTest(unittest.TestCase):
    def configure(self, fault=""):
        build = Path(tempfile.mkdtemp(prefix="nurt-layer-fixture-"))
        self.addCleanup(shutil.rmtree, build)
        result = subprocess.run([CMAKE, "-S", str(FIXTURE), "-B", str(build), "-G", GENERATOR,
                                 f"-DNURT_CMAKE_DIR={CMAKE_DIR}", f"-DNURT_FIXTURE_FAULT={fault}"],
                                capture_output=True, text=True)
        # CMake indents its messages; compare the words only.
        return result.returncode, " ".join(result.stderr.split()), build

    def test_a_project_true_to_its_table_configures_and_describes_its_targets(self):
        code, errors, build = self.configure()
        self.assertEqual(code, 0, errors)
        written = json.loads((build / "layers.json").read_text())
        targets = {t["name"]: t for t in written["targets"]}
        # base/CMakeLists.txt builds base/testing's library: its sources say where it belongs.
        self.assertEqual(targets["nurt_base_testing"]["entry"], "base/testing")
        self.assertEqual(targets["fx_base_test"]["test"], True)
        self.assertEqual(targets["nurt_app"]["entry"], "app")
        self.assertIn({"name": "nurt_core", "entry": "core"}, targets["nurt_app"]["links"])
        self.assertIn({"name": "PkgConfig::GLIB", "groups": ["glib"]}, targets["nurt_core"]["links"])
        self.assertEqual(written["runs"], [{"tool": "fx_gen", "tool_entry": "tools", "entry": "app", "output": "app/data.cc"}])

    def test_each_link_outside_the_table_fails_configure_naming_target_library_and_entries(self):
        cases = {
            "later": "fx_up (base/CMakeLists.txt), of table entry base, links nurt_core, of table entry core: "
                     "cmake/layers.cmake does not list core in the USES of base",
            "private": "nurt_core_more (core/CMakeLists.txt), of table entry core, links nurt_app, of table entry app: "
                       "cmake/layers.cmake does not list app in the USES of core",
            "tests_only": "fx_probe (base/CMakeLists.txt), of table entry base, links nurt_base_testing, of table entry "
                          "base/testing: cmake/layers.cmake does not list base/testing in the USES of base",
            "system": "fx_up (base/CMakeLists.txt), of table entry base, links PkgConfig::GLIB (glib-2.0), of system "
                      "group glib: cmake/layers.cmake does not list glib in the SYSTEM of base",
            "raw_package": "fx_up (base/CMakeLists.txt) links PkgConfig::RAW, which no nurt_pkg_config() made",
            "two_entries": "fx_up (base/CMakeLists.txt) has sources in two table entries, base/up.cc in base and "
                           "core/core.cc in core",
            "objects": "fx_up (base/CMakeLists.txt), of table entry base, links nurt_core_objects, of table entry core: "
                       "cmake/layers.cmake does not list core in the USES of base",
            "name": "core_extras (core/CMakeLists.txt) is a library of table entry core: its name is nurt_core or "
                    "begins with nurt_core_",
            "generator": "core/core_data.cc, of table entry core, is generated at build time by fx_gen, of table "
                         "entry tools: cmake/layers.cmake does not list tools in the USES of core",
        }
        for fault, expected in cases.items():
            with self.subTest(fault):
                code, errors, _ = self.configure(fault)
                self.assertNotEqual(code, 0, errors)
                self.assertIn(expected, errors)
                faults = sum(errors.count(kind) for kind in
                             ("does not list", "no nurt_pkg_config() made", "has sources in two table entries", "its name is"))
                self.assertEqual(faults, 1, errors)

if __name__ == "__main__":
    unittest.main()
