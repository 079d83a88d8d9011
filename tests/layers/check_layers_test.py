"""The layer checker on a small tree of its own, with the project's real table."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = Path(os.environ.get("NURT_SOURCE_DIR", HERE.parent.parent))


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="nurt-layers-"))
        self.addCleanup(shutil.rmtree, self.root)
        (self.root / "cmake").mkdir()
        shutil.copy(SOURCE / "cmake" / "layers.cmake", self.root / "cmake" / "layers.cmake")

    def write(self, rel, text):
        path = self.root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def run_checker(self, build=None):
        args = [sys.executable, str(HERE / "check_layers.py"), str(self.root)] + ([str(build)] if build else [])
        return subprocess.run(args, capture_output=True, text=True)

    def test_includes_that_point_down_pass(self):
        self.write("shell/app/application.cc", '#include "shell/app/application.h"\n#include "shell/bridge/bridge_road.h"\n'
                                               '#include <glib.h>\n#include <vector>\n')
        self.write("shell/gtk/gtk_backend.cc", '#include <gtk/gtk.h>\n#include "shell/app/run.h"\n')
        self.write("shell/app/application_test.cc", '#include "shell/testing/fake_backend.h"\n')
        result = self.run_checker()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_each_wrong_include_is_named_with_its_file_and_line(self):
        cases = [
            # (file, its text, the line the checker must name)
            ("shell/bridge/bridge_road.cc", '#include "shell/bridge/bridge_road.h"\n#include "shell/app/application.h"\n',
             'shell/bridge/bridge_road.cc:2: shell/bridge may not include "shell/app/application.h" of shell/app'),
            ("shell/records/url.cc", '\n\n#include <webkit2/webkit2.h>\n',
             "shell/records/url.cc:3: <webkit2/webkit2.h> is not for shell/records"),
            ("shell/app/application.cc", '#include "shell/testing/fake_backend.h"\n',
             'shell/app/application.cc:1: shell/app may not include "shell/testing/fake_backend.h" of shell/testing'),
            ("context/grants.cc", '#include "nowhere/thing.h"\n',
             'context/grants.cc:1: "nowhere/thing.h" is in no layer'),
            ("shell/commands/rules/payload.cc", '#include "shell/commands/group_support.h"\n',
             'shell/commands/rules/payload.cc:1: shell/commands/rules may not include "shell/commands/group_support.h" of shell/commands'),
            ("elsewhere/file.cc", "int x;\n", "elsewhere/file.cc:1: no layer of cmake/layers.cmake holds this file"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel):
                self.setUp()
                self.write(rel, text)
                result = self.run_checker()
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(expected, result.stdout)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)

    def test_generated_sources_count_in_the_folder_they_are_generated_for(self):
        build = self.root / "build"
        self.write("build/shell/bridge/bridge_script_data.cc", '#include "shell/commands/group_support.h"\n')
        self.write("build/include/context/version.h", "#define V 1\n")
        self.write("build/shell/CMakeFiles/ignored.cc", '#include "shell/app/application.h"\n')
        result = self.run_checker(build)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(result.stdout.splitlines(),
                         ['shell/bridge/bridge_script_data.cc:1: shell/bridge may not include '
                          '"shell/commands/group_support.h" of shell/commands (cmake/layers.cmake)'])


if __name__ == "__main__":
    unittest.main()
