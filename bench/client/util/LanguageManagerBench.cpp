// getString of 10,000 keys read from a language file, against find in a
// std::map<std::string, std::string> of the same entries that copies the text it finds (as
// getString answers one). Target ratio at most 1.1.
#include "client/util/LanguageManager.h"
#include "engine/resource/FileResourceManager.h"

#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/SideBySideTiming.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
// Also the modulus in keyOf, so the entries in the file and the lookups cover the same set of
// keys.
constexpr int kKeys = 10000;

// 7919 shares no factor with 10000, so i from 0 to 9999 gives each key number once, out of order:
// 1 gives 7919, 2 gives 5838. No key in the language file is a duplicate.
std::string keyOf(int i) { return "gui.bench.key." + std::to_string((i * 7919) % kKeys); }
std::string textOf(int i) { return "The interface text number " + std::to_string(i); }

void GetStringOfTenThousandKeys(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the resource files and the manager that
    // work under it.
    const Bench::ScratchFolder folder("bench-lang");
    std::filesystem::create_directories(folder / "Media/Lang/Text");
    // The decoration texts a game's language has beside its interface texts.
    std::filesystem::create_directories(folder / "Media/Lang/decoration");
    std::ofstream(folder / "Media/Lang/decoration/en.decration.lang", std::ios::binary) << "bench.decoration=Decoration\n";
    std::map<std::string, std::string> reference;
    {
        // The inner block closes the stream, so the whole file is on disk before the manager is
        // made.
        std::ofstream file(folder / "Media/Lang/Text/en.lang", std::ios::binary);
        for (int i = 0; i < kKeys; ++i)
        {
            file << keyOf(i) << '=' << textOf(i) << '\n';
            reference[keyOf(i)] = textOf(i);
        }
    }
    const Bench::BenchRootPaths roots(ZEPH::String(folder.string().c_str()));
    const ZEPH::FileResourceManager files("benchgame");
    const QUADRON::LanguageManager manager(ZEPH::String(folder.string().c_str()));
    std::vector<ZEPH::String> ourKeys;
    std::vector<std::string> referenceKeys;
    for (int i = 0; i < kKeys; ++i)
    {
        // 3 shares no factor with 10000 either, so the lookups also hit every key once, in another
        // order than the file's: i = 1 asks for key 3757, while the file's second line holds 7919.
        ourKeys.push_back(ZEPH::String(keyOf(i * 3).c_str()));
        referenceKeys.push_back(keyOf(i * 3));
    }
    Bench::timeSideBySide(
        state, kKeys,
        [&](int i) { benchmark::DoNotOptimize(manager.getString(ourKeys[std::size_t(i)])); },
        [&](int i) {
            const auto found = reference.find(referenceKeys[std::size_t(i)]);
            benchmark::DoNotOptimize(found != reference.end() ? found->second : referenceKeys[std::size_t(i)]);
        },
        [] {});
}
}

BENCHMARK(GetStringOfTenThousandKeys)->Unit(benchmark::kMillisecond);
