// The image cache's "UrlConfig.csv", read at start-up and written back at shut-down; the
// table written must read back to the same entries.
#include "engine/imagecache/ImageManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace
{
class UrlConfigFuzzRoots : public ZEPH::ResourceRootPaths
{
public:
    // The slash is added once here so that the getters can append plain names: a folder "/tmp/x"
    // gives "/tmp/x/game" and "/tmp/x/cache".
    explicit UrlConfigFuzzRoots(const std::filesystem::path& folder) : m_root((folder.string() + "/").c_str())
    {
        // Registers this object itself as the current roots, so it has to outlive whatever looks
        // paths up through them.
        setCurrent(this);
    }
    ZEPH::String getGamePath() const override { return m_root + "game"; }
    ZEPH::String getRootPath() const override { return m_root; }
    ZEPH::String getResourceCachePath() const override { return m_root + "cache"; }

private:
    ZEPH::String m_root;
};

struct UrlConfigFuzzSetup
{
    // Members are built in declaration order, so the roots are already current when the file
    // manager is constructed.
    UrlConfigFuzzSetup() : roots(FuzzInputFolder::get().path()), files("fuzzgame")
    {
        cache = FuzzInputFolder::get().path() / ZEPH::ImageManager::CacheFolder;
        // The folder has to exist before the empty placeholder files, and later each input's
        // table, are written into it.
        std::filesystem::create_directories(cache);
        // Files that rows may name.
        for (const char* name : {"a.png", "b.png", "image_1.png"})
            FuzzInputFolder::get().write(std::string(ZEPH::ImageManager::CacheFolder) + name, nullptr, 0);
    }
    UrlConfigFuzzRoots roots;
    ZEPH::FileResourceManager files;
    std::filesystem::path cache;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and never deleted, so the roots stay current for every later one.
    static UrlConfigFuzzSetup* setup = new UrlConfigFuzzSetup;
    FuzzInputFolder::get().write(std::string(ZEPH::ImageManager::CacheFolder) + ZEPH::ImageManager::TableFileName,
                                 data, size);
    ZEPH::ImageManager::AddressTable loaded;
    {
        // The scope ends the first manager before the second starts, so the second reads the table
        // as the first left it; the entries are copied out beforehand for the comparison.
        ZEPH::ImageManager manager;
        if (!manager.loadUrlConfig())
            return 0;
        loaded = manager.getAddressTable();
    }
    ZEPH::ImageManager again;
    // Once a table has loaded, failing to load it again counts as an error just as differing
    // entries do.
    if (!again.loadUrlConfig() || again.getAddressTable() != loaded)
        __builtin_trap();
    (void)setup;
    return 0;
}
