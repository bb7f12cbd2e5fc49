// Runs a fuzz target once over the files it is given (files, or folders of files; missing
// ones are skipped), the way libFuzzer replays a corpus, so the sanitizer build checks every
// saved input without linking libFuzzer. The target is the executable's own
// LLVMFuzzerTestOneInput, or, in an executable of several, the one --fuzz_target=<name> (the
// first argument) picks.
#include "fuzz/support/FuzzTargets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Weak: an executable of several targets has none of its own.
extern "C" __attribute__((weak)) int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr char kTargetFlag[] = "--fuzz_target=";

std::map<std::string, FuzzTargets::Entry>& entries() {
  static std::map<std::string, FuzzTargets::Entry> all;
  return all;
}

// The entry ARGV names (FIRST: where the inputs begin), or null where none is known.
FuzzTargets::Entry pickEntry(int argc, char** argv, int& first) {
  first = 1;
  if (argc < 2 || std::strncmp(argv[1], kTargetFlag, sizeof kTargetFlag - 1) != 0) {
    if (!LLVMFuzzerTestOneInput) std::fprintf(stderr, "%s: name a fuzz target with %s<name>\n", argv[0], kTargetFlag);
    return LLVMFuzzerTestOneInput;
  }
  first = 2;
  const auto found = entries().find(argv[1] + sizeof kTargetFlag - 1);
  if (found != entries().end()) return found->second;
  std::fprintf(stderr, "%s: no fuzz target named %s here; it holds:", argv[0], argv[1] + sizeof kTargetFlag - 1);
  for (const auto& [name, entry] : entries()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return nullptr;
}

void runFile(FuzzTargets::Entry entry, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fprintf(stderr, "running %s (%zu bytes)\n", path.c_str(), bytes.size());
  entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int FuzzTargets::add(const char* name, Entry entry) {
  entries().emplace(name, entry);
  return 0;
}

int main(int argc, char** argv) {
  int first = 1;
  const FuzzTargets::Entry entry = pickEntry(argc, argv, first);
  if (!entry) return 2;
  size_t count = 0;
  for (int i = first; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (!std::filesystem::exists(arg)) continue;
    if (std::filesystem::is_directory(arg)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) runFile(entry, file), ++count;
    } else {
      runFile(entry, arg), ++count;
    }
  }
  // An empty input is always worth one run: every target must take it.
  if (count == 0) entry(nullptr, 0);
  std::fprintf(stderr, "%zu inputs ran cleanly\n", count);
  return 0;
}
