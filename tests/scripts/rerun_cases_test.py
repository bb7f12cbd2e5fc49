#!/usr/bin/env python3
"""scripts/rerun-cases.py on a build folder of one failed stand-in test executable: it names
the cases that fail alone, runs each with the entry's environment, and says when every case
passes alone.

    rerun_cases_test.py SOURCE_DIR CTEST
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR, CTEST = pathlib.Path(sys.argv[1]), sys.argv[2]

# Lists a plain, a parameterised and a typed case the way GoogleTest does; a case passes alone
# only with the entry's MARK=set, and FAILING_CASE fails alone. Whole it always fails.
STAND_IN = """#!/bin/sh
case "$1" in
  --gtest_list_tests)
    printf 'Running main() from gmock_main.cc\\nSuite.\\n  Passes\\n  FailsAlone\\n'
    printf 'Values/Param.\\n  Case/0  # GetParam() = 1\\nTyped/0.  # TypeParam = int\\n  Case\\n' ;;
  --gtest_filter=$FAILING_CASE) echo "Stand.cpp:1: Failure"; exit 1 ;;
  --gtest_filter=*) [ "$MARK" = set ] || { echo "without the entry's environment"; exit 1; } ;;
  *) exit 1 ;;
esac
"""


def rerun(failing_case):
    with tempfile.TemporaryDirectory() as build:
        build = pathlib.Path(build)
        stand_in = build / "stand_in.sh"
        stand_in.write_text(STAND_IN)
        stand_in.chmod(0o755)
        (build / "CTestTestfile.cmake").write_text(
            f'add_test(stand_in "{stand_in}")\n'
            f'set_tests_properties(stand_in PROPERTIES LABELS gtest '
            f'ENVIRONMENT "MARK=set;FAILING_CASE={failing_case}")\n')
        subprocess.run([CTEST, "--test-dir", str(build)], capture_output=True)
        suite_log = build / "Testing" / "Temporary" / "LastTest.log"
        suite_output = suite_log.read_text()
        run = subprocess.run([sys.executable, str(SOURCE_DIR / "scripts" / "rerun-cases.py"), str(build), "2"],
                             capture_output=True, text=True)
        # scripts/test.sh repeats each failed test's output from the suite's log after this.
        run.suite_log_kept = suite_log.read_text() == suite_output and " Test: stand_in" in suite_output
        return run


class RerunCases(unittest.TestCase):
    def test_names_the_case_that_fails_alone(self):
        run = rerun("Suite.FailsAlone")
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("==== stand_in: 4 cases, each alone", run.stdout)
        self.assertIn("Stand.cpp:1: Failure", run.stdout)
        self.assertIn("==== stand_in: failing alone: Suite.FailsAlone\n", run.stdout)
        self.assertTrue(run.suite_log_kept)

    def test_says_when_every_case_passes_alone(self):
        run = rerun("None.Such")
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("every case passes alone", run.stdout)
        self.assertNotIn("FAILED", run.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
