#!/usr/bin/env python3
"""cmake/fresh-pch.sh with a stand-in compiler in two checkouts at different paths: the
checksum beside the header is the same in both and changes with an argument or with the
content of any file the compile read; a failed compile leaves none and fails, and where a file
it read cannot be read the checksum is left out.

    fresh_pch_test.py SOURCE_DIR
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv[1]).resolve() / "cmake" / "fresh-pch.sh"

# Writes the output and a depfile naming the header and the checkout's own header (as clang
# names them: absolute, the build folder's first), or fails when FAIL is set.
STAND_IN = """#!/bin/sh
[ "$1" = --version ] && { echo "stand-in 1.0"; exit 0; }
[ -n "${FAIL:-}" ] && exit 1
out= dep=
while [ $# -gt 0 ]; do
  case $1 in -o) out=$2; shift ;; -MF) dep=$2; shift ;; esac
  shift
done
echo "precompiled at $PWD" >"$out"
printf '%s: %s \\\\\\n  %s\\n' "$out" "$PWD/cmake_pch.hxx" "$CCACHE_BASEDIR/engine/Common.h" >"$dep"
"""


class FreshPch(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.folder.name)
        self.compiler = self.root / "stand-in-compiler"
        self.compiler.write_text(STAND_IN)
        self.compiler.chmod(0o755)

    def tearDown(self):
        self.folder.cleanup()

    def checkout(self, name, common="int common;\n"):
        """A checkout at ROOT/NAME with its build folder, the header and the checkout's header."""
        checkout = self.root / name / "clone"
        build = checkout / "build-tsan"
        build.mkdir(parents=True)
        (checkout / "engine").mkdir()
        (checkout / "engine" / "Common.h").write_text(common)
        (build / "cmake_pch.hxx").write_text("#include <vector>\n")
        return checkout

    def build(self, checkout, *arguments, fail=False):
        """Runs the script in the checkout's build folder; (exit code, checksum or None)."""
        build = checkout / "build-tsan"
        environment = dict(os.environ, CCACHE_BASEDIR=str(checkout))
        environment.pop("FAIL", None)
        if fail:
            environment["FAIL"] = "1"
        result = subprocess.run(
            [str(SCRIPT), str(self.compiler), f"-I{checkout}", *arguments, "-include", f"{build}/cmake_pch.hxx",
             "-MD", "-MF", "pch.d", "-o", f"{build}/cmake_pch.hxx.pch", "-c", f"{build}/cmake_pch.hxx.cxx"],
            cwd=build, env=environment, capture_output=True, text=True)
        sum_file = build / "cmake_pch.hxx.pch.sum"
        return result.returncode, sum_file.read_text() if sum_file.exists() else None

    def test_two_checkouts_of_the_same_files_give_one_checksum(self):
        code, first = self.build(self.checkout("a"))
        self.assertEqual(code, 0)
        self.assertIsNotNone(first)
        self.assertEqual(self.build(self.checkout("elsewhere/b")), (0, first))

    def test_an_argument_or_the_content_of_a_file_read_changes_it(self):
        _, base = self.build(self.checkout("a"))
        cases = [
            ("an argument", self.checkout("b"), ["-DOTHER"]),
            ("a header's content", self.checkout("c", common="int other;\n"), []),
        ]
        for name, checkout, arguments in cases:
            with self.subTest(name):
                code, changed = self.build(checkout, *arguments)
                self.assertEqual(code, 0)
                self.assertIsNotNone(changed)
                self.assertNotEqual(changed, base)

    def test_a_failed_compile_fails_and_leaves_no_checksum(self):
        checkout = self.checkout("a")
        self.assertEqual(self.build(checkout)[0], 0)
        code, left = self.build(checkout, fail=True)
        self.assertNotEqual(code, 0)
        self.assertIsNone(left)

    def test_a_file_that_cannot_be_read_leaves_the_checksum_out(self):
        checkout = self.checkout("a")
        self.assertIsNotNone(self.build(checkout)[1])
        (checkout / "engine" / "Common.h").unlink()
        code, left = self.build(checkout)
        self.assertEqual(code, 0)
        self.assertIsNone(left)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
