// A path from a game script, confined by the application object's file operations and by the
// misc library, in a game folder that holds links: one out of it, one to a folder inside, one to
// itself. Read as a name in the game folder, and as given when it starts with '/'. A path either
// rule allows lies, with its links resolved, inside the game folder.
#include "client/app/GameFileConfinement.h"
#include "engine/resource/ResourceRootPaths.h"
#include "logic/scriptlib/misc/ScriptFilePath.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace
{
class LinkedGameFolder : public ZEPH::ResourceRootPaths
{
public:
    static LinkedGameFolder& get()
    {
        static LinkedGameFolder folder;
        return folder;
    }

    ZEPH::String getGamePath() const override { return m_game; }
    ZEPH::String getRootPath() const override { return m_game; }
    ZEPH::String getResourceCachePath() const override { return ZEPH::String(); }

    bool resolvesInside(const std::string& path) const
    {
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
        if (error)
            return false;
        const std::string text = resolved.generic_string() + "/";
        return text.compare(0, m_canonicalGame.size(), m_canonicalGame) == 0;
    }

private:
    LinkedGameFolder()
    {
        namespace fs = std::filesystem;
        m_base = fs::temp_directory_path() / ("pelorin-fuzz-links-" + std::to_string(::getpid()));
        const fs::path& base = m_base;
        fs::remove_all(base);
        fs::create_directories(base / "game" / "inside");
        fs::create_directories(base / "outside");
        fs::create_symlink(base / "outside", base / "game" / "out");
        fs::create_symlink("../outside", base / "game" / "inside" / "up");
        fs::create_symlink(base / "game" / "inside", base / "game" / "in");
        fs::create_symlink("loop", base / "game" / "loop");
        m_game = ZEPH::String((base / "game").generic_string().c_str()) + "/";
        m_canonicalGame = fs::canonical(base / "game").generic_string() + "/";
        ZEPH::ResourceRootPaths::setCurrent(this);
    }
    ~LinkedGameFolder() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_base, error);
    }

    std::filesystem::path m_base;
    ZEPH::String m_game;
    std::string m_canonicalGame;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const LinkedGameFolder& folder = LinkedGameFolder::get();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const ZEPH::String path = !input.empty() && input[0] == '/'
                                  ? ZEPH::String(input.data(), input.size())
                                  : folder.getGamePath() + ZEPH::String(input.data(), input.size());
    std::string systemPath;
    if (QUADRON::ScriptFilePath::confine(path, "fuzz", systemPath) && !folder.resolvesInside(systemPath))
        __builtin_trap();
    if (GameClient::GameFileConfinement::isAllowed(path, {folder.getGamePath()}, "fuzz") &&
        !folder.resolvesInside(std::string(path.data(), path.size())))
        __builtin_trap();
    return 0;
}
