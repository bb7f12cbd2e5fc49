// openResource through the whole lookup order, and every entry of a 50 MB zip read through the
// game zip against libzip directly. The zip comparison times both in every iteration, so its
// "ratio" (libzip's time over ours) holds on a busy machine; target: at least 0.9.
#include "bench/support/ScratchFolder.h"
#include "bench/support/SideBySideTiming.h"

#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/resource/ZipSystemArchive.h"
#include "engine/stream/DataStream.h"
#include "engine/util/PathUtil.h"
#include "platform/text/Locale.h"
#include "platform/zip/ZipFile.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <sys/stat.h>

using namespace ZEPH;

namespace
{
struct VfsFolder
{
    VfsFolder()
    {
        std::filesystem::create_directories(folder / "game" / "custom");
        std::filesystem::create_directories(folder / "root" / "Media");
        std::filesystem::create_directories(folder / "cache");
        std::ofstream(folder / "root" / "Media" / "media.txt") << "media";
    }
    Bench::ScratchFolder folder{"bench-vfs"};
};

const std::filesystem::path& benchFolder()
{
    static const VfsFolder vfs;
    return vfs.folder.path();
}

struct BenchRoots : ResourceRootPaths
{
    String getGamePath() const override { return (benchFolder() / "game").c_str(); }
    String getRootPath() const override { return ((benchFolder() / "root").string() + "/").c_str(); }
    String getResourceCachePath() const override { return (benchFolder() / "cache").c_str(); }
};

// The engine's resource singletons over the bench tree, with a small game zip.
struct Engine
{
    Engine()
    {
        ResourceRootPaths::setCurrent(&roots);
        archives.addArchiveFactory(&fileSystem);
        groups.addResourceLocation((benchFolder() / "game").c_str(), "custom", "FileSystem", "Custom");
        groups.addResourceLocation(roots.getRootPath(), "Media", "FileSystem", "General");
        const std::string zipPath = (benchFolder() / "small.zip").string();
        Platform::ZipFile zip;
        zip.open(zipPath);
        zip.write("zip.txt", "zip", 3);
        zip.close();
        zips.addGameZip(zipPath.c_str(), "GameZipArchive", (benchFolder().string() + "/game/").c_str());
    }

    BenchRoots roots;
    FileSystemArchiveFactory fileSystem;
    ArchiveManager archives;
    ResourceGroupManager groups{"game"};
    ZipResourceManager zips;
    FileResourceManager files{"game"};
};

Engine& engine()
{
    static Engine instance;
    return instance;
}

void BM_OpenResourceHitInMedia(benchmark::State& state)
{
    Engine& e = engine();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.files.openResource("media.txt"));
}
BENCHMARK(BM_OpenResourceHitInMedia);

void BM_OpenResourceMiss(benchmark::State& state)
{
    Engine& e = engine();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.files.openResource("ui/none/missing.png"));
}
BENCHMARK(BM_OpenResourceMiss);

// Whether a name that only the media folder holds exists, asked 100 times, against asking the
// system about the paths the lookup visits for it: the game folder's, its ".dat" beside it and
// the media folder's. Neither side's answers change meanwhile, so ours are kept answers.
void BM_ResourceExistsInMediaVersusStat(benchmark::State& state)
{
    Engine& e = engine();
    // As the root's start-up does: under a UTF-8 locale paths reach the system unconverted.
    const bool utf8Before = PathUtil::utf8Locale;
    PathUtil::utf8Locale = Platform::Locale::setUtf8();
    const std::string game = (benchFolder() / "game" / "media.txt").string();
    const std::string paths[] = {game, game + ".dat", (benchFolder() / "root" / "Media" / "media.txt").string()};
    Bench::timeSideBySide(
        state, 100, [&](int) { benchmark::DoNotOptimize(e.files.isResourceExist("media.txt", true)); },
        [&](int) {
            struct stat entry
            {
            };
            bool found = false;
            for (const std::string& path : paths)
                found = ::stat(path.c_str(), &entry) == 0 && entry.st_size != 0;
            benchmark::DoNotOptimize(found);
        },
        [] {});
    PathUtil::utf8Locale = utf8Before;
}
BENCHMARK(BM_ResourceExistsInMediaVersusStat);

// 200 entries of 256 KB, half of each random and half repeated, about 50 MB in all.
const std::string& bigZip()
{
    static const std::string path = [] {
        const std::string zipPath = (benchFolder() / "big.zip").string();
        std::mt19937 random(7);
        std::vector<std::string> contents;
        for (int i = 0; i < 200; ++i)
        {
            std::string content(256 * 1024, 'r');
            for (std::size_t j = 0; j < content.size() / 2; ++j)
                content[j] = static_cast<char>(random());
            contents.push_back(std::move(content));
        }
        Platform::ZipFile zip;
        zip.open(zipPath);
        for (std::size_t i = 0; i < contents.size(); ++i)
        {
            const std::string name = "data/entry" + std::to_string(i) + ".bin";
            zip.write(name, contents[i].data(), contents[i].size());
        }
        zip.close();
        return zipPath;
    }();
    return path;
}

std::uint64_t readAllWithLibzip(const std::string& path, const std::vector<std::string>& names)
{
    std::uint64_t total = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    for (const std::string& name : names)
    {
        zip_stat_t stat;
        zip_stat(archive, name.c_str(), 0, &stat);
        // The same destination as the game zip's: an engine string.
        String content(stat.size, '\0');
        zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
        total += static_cast<std::uint64_t>(zip_fread(file, content.data(), content.size()));
        zip_fclose(file);
    }
    zip_discard(archive);
    return total;
}

std::uint64_t readAllWithGameZip(const std::string& path, const std::vector<std::string>& names)
{
    std::uint64_t total = 0;
    ZipSystemArchive archive("GameZipArchive", path.c_str());
    for (const std::string& name : names)
    {
        String content;
        archive.readAsBinary(name.c_str(), content);
        total += content.size();
    }
    return total;
}

void BM_ReadWholeZipGameZipVersusLibzip(benchmark::State& state)
{
    const std::string& path = bigZip();
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back("data/entry" + std::to_string(i) + ".bin");

    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    std::uint64_t bytes = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        bytes += readAllWithGameZip(path, names);
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(readAllWithLibzip(path, names));
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["ratio"] = std::chrono::duration<double>(theirs).count() / std::chrono::duration<double>(ours).count();
}
BENCHMARK(BM_ReadWholeZipGameZipVersusLibzip)->Unit(benchmark::kMillisecond);
}
