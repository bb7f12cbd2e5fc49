#!/usr/bin/env python3
"""scripts/check-module-graph.py on the tree, which must pass, and on small fixture trees with a
planted fault each, which it must reject, naming the fault.

    module_graph_test.py SOURCE_DIR
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = pathlib.Path(sys.argv[1])
SCRIPT = SOURCE_DIR / "scripts" / "check-module-graph.py"

# Three engine modules in a chain, a platform module below them, each library linking exactly
# what it includes.
CHAIN = {
    "platform/p/P.h": "",
    "platform/p/CMakeLists.txt": "pelorin_module(platform_p SOURCES P.cpp)",
    "engine/a/A.h": '#include "platform/p/P.h"\n',
    "engine/a/CMakeLists.txt": "pelorin_module(zeph_a SOURCES A.cpp DEPS platform_p)",
    "engine/b/B.h": '#include "engine/a/A.h"\n',
    "engine/b/CMakeLists.txt": "pelorin_module(zeph_b SOURCES B.cpp\n  DEPS\n    # why\n    zeph_a)",
    "engine/c/C.cpp": '#include "engine/b/B.h"\n#include "engine/c/C.h"\n',
    "engine/c/C.h": "",
    "engine/c/CMakeLists.txt": "pelorin_module(zeph_c SOURCES C.cpp PRIVATE_DEPS zeph_b)",
}


def check(changes, *options):
    files = {**CHAIN, **changes}
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            target = pathlib.Path(root, path)
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text)
        return subprocess.run([sys.executable, str(SCRIPT), root, *options], capture_output=True, text=True)


class ModuleGraph(unittest.TestCase):
    def test_the_tree_has_no_circle_no_upward_include_and_matching_link_lists(self):
        run = subprocess.run([sys.executable, str(SCRIPT), str(SOURCE_DIR)], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout, "")

    def test_the_readme_shows_each_layers_modules_in_their_order(self):
        run = subprocess.run([sys.executable, str(SCRIPT), str(SOURCE_DIR), "--order"], capture_output=True, text=True)
        readme = (SOURCE_DIR / "README.md").read_text()
        for line in run.stdout.splitlines():
            self.assertIn("    " + line + "\n", readme, "the README's module order is not the graph's: "
                          "paste the output of scripts/check-module-graph.py . --order")

    def test_the_fixture_passes_and_gives_its_layers_in_order(self):
        run = check({}, "--summary", "--order")
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("4 modules, 3 include edges, 0 modules in circles", run.stdout)
        self.assertIn("engine: a / b / c", run.stdout)

    def test_a_planted_circle_is_rejected_with_its_modules_and_an_include_per_edge(self):
        run = check({"engine/a/A.h": '#include "platform/p/P.h"\n#include "engine/c/C.h"\n',
                     "engine/a/CMakeLists.txt": "pelorin_module(zeph_a SOURCES A.cpp DEPS platform_p zeph_c)"})
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("circle of 3 modules: engine/a engine/b engine/c", run.stdout)
        for edge in ['engine/a -> engine/c (engine/a/A.h:2: "engine/c/C.h")',
                     'engine/b -> engine/a (engine/b/B.h:1: "engine/a/A.h")',
                     'engine/c -> engine/b (engine/c/C.cpp:1: "engine/b/B.h")']:
            self.assertIn(edge, run.stdout)
        self.assertIn("zeph_a zeph_b zeph_c refer to each other", run.stdout)

    def test_faults_other_than_circles_are_each_named(self):
        cases = [
            ({"platform/p/P.h": '#include "engine/a/A.h"\n'},
             'up a layer: platform/p includes engine/a (platform/p/P.h:1: "engine/a/A.h")'),
            ({"engine/b/CMakeLists.txt": "pelorin_module(zeph_b SOURCES B.cpp DEPS zeph_a platform_p)"},
             "link list: zeph_b links platform_p but includes none of its headers"),
            ({"engine/c/CMakeLists.txt": "pelorin_module(zeph_c SOURCES C.cpp)"},
             "link list: zeph_c includes zeph_b (engine/c/C.cpp:1) but does not link it"),
        ]
        for changes, expected in cases:
            with self.subTest(expected=expected):
                run = check(changes)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(expected, run.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
