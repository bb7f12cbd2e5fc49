#!/usr/bin/env python3
"""Checks that a build's test listing holds every test the tree's CMake files declare.

    suite_lists_every_test.py SOURCE_DIR BUILD_DIR CTEST [--with-fuzz]

Reads every CMakeLists.txt under SOURCE_DIR for test declarations (pelorin_test,
pelorin_thread_test, pelorin_script_test, pelorin_optimised_test, add_test and, with
--with-fuzz, pelorin_fuzz and the add_test replays named fuzz.*) whatever condition they sit under, and compares them with what
CTEST lists in BUILD_DIR (pelorin_optimised_only_test declares a test that only the optimised
build runs, so it is not looked for). Names built in loops are followed through the loop; a variable set
elsewhere matches any text. Prints each declared test
that the build does not list and exits 1 if there is one.
"""
import json
import os
import pathlib
import re
import subprocess
import sys

DECLARATIONS = {
    "pelorin_test": "{}",
    "pelorin_thread_test": "{}",
    "pelorin_script_test": "{}",
    "pelorin_optimised_test": "{}",
    "add_test": "{}",
}
FUZZ_DECLARATION = ("pelorin_fuzz", "fuzz.{}")
# A fuzz target's further replays (of written seeds, say) are declared with add_test under this
# prefix and exist only where its replays do.
FUZZ_PREFIX = "fuzz."
SKIPPED_FOLDERS = re.compile(r"^(build[^/]*|\..*)$")
VARIABLE = re.compile(r"\$\{([^${}]*)\}")


def commands(text):
    """The commands of a CMake file: (name, arguments) in order, comments dropped. An argument
    is (text, quoted)."""
    text = re.sub(r"(?m)#(?!\[).*$", "", text)
    for match in re.finditer(r"(?m)^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\(", text):
        depth, at, quoted = 1, match.end(), False
        while at < len(text) and depth:
            char = text[at]
            if char == "\\":
                at += 1
            elif char == '"':
                quoted = not quoted
            elif not quoted and char == "(":
                depth += 1
            elif not quoted and char == ")":
                depth -= 1
            at += 1
        arguments = re.findall(r'"(?:\\.|[^"\\])*"|[^\s()]+', text[match.end():at - 1])
        yield match.group(1).lower(), [(argument.strip('"'), argument.startswith('"')) for argument in arguments]


class DeclarationReader:
    """Follows a CMake file's set(), string(TOUPPER|TOLOWER) and foreach() far enough to name
    its tests; every branch of an if() counts, and an unknown variable is a wildcard."""

    def __init__(self, declarations):
        self.declarations = declarations
        self.with_fuzz = FUZZ_DECLARATION[0] in declarations
        self.values = {}
        self.tests = set()

    def expand(self, text):
        while True:
            expanded = VARIABLE.sub(lambda match: self.values.get(match.group(1), "*"), text)
            if expanded == text:
                return expanded
            text = expanded

    def arguments(self, arguments):
        words = []
        for text, quoted in arguments:
            expanded = self.expand(text)
            words += [expanded] if quoted else [word for word in expanded.split(";") if word]
        return words

    def run(self, commands):
        at = 0
        while at < len(commands):
            command, arguments = commands[at]
            if command in ("function", "macro"):
                at = self.block_end(commands, at, command, "end" + command)
                continue
            if command == "foreach":
                end = self.block_end(commands, at, "foreach", "endforeach")
                words = self.arguments(arguments)
                items = [word for word in words[1:] if word not in ("IN", "ITEMS")]
                if "LISTS" in items:
                    items = [item for name in items if name != "LISTS"
                             for item in self.values.get(name, "*").split(";")]
                for item in items:
                    self.values[words[0]] = item
                    self.run(commands[at + 1:end - 1])
                at = end
                continue
            words = self.arguments(arguments)
            if command == "set" and words:
                self.values[words[0]] = ";".join(words[1:])
            elif command == "string" and len(words) == 3 and words[0] in ("TOUPPER", "TOLOWER"):
                self.values[words[2]] = words[1].upper() if words[0] == "TOUPPER" else words[1].lower()
            elif command in self.declarations and words:
                name = words[1] if command == "add_test" and words[0] == "NAME" else words[0]
                if command != "add_test" or not name.startswith(FUZZ_PREFIX) or self.with_fuzz:
                    self.tests.add(self.declarations[command].format(name))
            at += 1

    @staticmethod
    def block_end(commands, at, opening, closing):
        """The index after the command that closes the block opened at AT."""
        depth = 0
        for index in range(at, len(commands)):
            depth += {opening: 1, closing: -1}.get(commands[index][0], 0)
            if depth == 0:
                return index + 1
        return len(commands)


def lists_files(source_dir):
    """The CMakeLists.txt files of the tree. Skipped folders are not entered at all: the build
    folders' test files come and go while the suite runs beside this test."""
    for folder, subfolders, files in os.walk(source_dir):
        subfolders[:] = [name for name in subfolders if not SKIPPED_FOLDERS.match(name)]
        if "CMakeLists.txt" in files:
            yield pathlib.Path(folder) / "CMakeLists.txt"


def declared_tests(source_dir, with_fuzz):
    declarations = dict(DECLARATIONS)
    if with_fuzz:
        declarations[FUZZ_DECLARATION[0]] = FUZZ_DECLARATION[1]
    declared = {}
    for lists_file in sorted(lists_files(source_dir)):
        relative = lists_file.relative_to(source_dir)
        reader = DeclarationReader(declarations)
        reader.run(list(commands(lists_file.read_text())))
        for test in reader.tests:
            declared[test] = relative
    return declared


def listed_tests(build_dir, ctest):
    listing = subprocess.run([ctest, "--test-dir", str(build_dir), "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    return {test["name"] for test in json.loads(listing).get("tests", [])}


def main():
    arguments = [argument for argument in sys.argv[1:] if argument != "--with-fuzz"]
    if len(arguments) != 3:
        sys.exit(__doc__)
    source_dir, build_dir, ctest = pathlib.Path(arguments[0]), pathlib.Path(arguments[1]), arguments[2]
    declared = declared_tests(source_dir, "--with-fuzz" in sys.argv)
    listed = listed_tests(build_dir, ctest)
    missing = []
    for test, lists_file in sorted(declared.items()):
        pattern = re.compile(".+".join(re.escape(part) for part in test.split("*")))
        if not any(pattern.fullmatch(name) for name in listed):
            missing.append(f"{test} (declared in {lists_file})")
    for line in missing:
        print("not in the suite:", line)
    print(f"{len(declared)} declared tests, {len(listed)} listed, {len(missing)} missing")
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
