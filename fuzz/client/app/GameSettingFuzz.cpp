// A game's "setting.json" (downloaded with the game) and the shell's client information, as the
// application object reads them before the renderer starts: input "setting\0clientInfo". Any
// bytes leave the two GUI switches and the engine root's settings in a defined state.
#include "client/app/CGame.h"
#include "client/shellinterface/ShellInterface.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/root/Root.h"

#include "fuzz/support/FuzzInputFile.h"
#include "fuzz/support/TwoTexts.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
class FuzzShell : public GameClient::ShellInterface
{
public:
    ZEPH::String getClientInfo() override { return clientInfo; }
    ZEPH::String clientInfo;
};

// The fuzz folder is the game folder.
class FuzzGameFolder : public ZEPH::ResourceRootPaths
{
public:
    ZEPH::String getGamePath() const override { return folder(); }
    ZEPH::String getRootPath() const override { return folder(); }
    ZEPH::String getResourceCachePath() const override { return folder() + "ResCache"; }

private:
    static ZEPH::String folder() { return ZEPH::String((FuzzInputFolder::get().path().string() + "/").c_str()); }
};

struct GameSettingReader
{
    GameSettingReader()
    {
        ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::ResourceRootPaths::setCurrent(&folder);
        files = std::make_unique<ZEPH::FileResourceManager>("g1");
        GameClient::CGame::Instance()->setShellInterface(&shell);
    }

    FuzzGameFolder folder;
    FuzzShell shell;
    std::unique_ptr<ZEPH::FileResourceManager> files;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GameSettingReader reader;
    const auto [setting, clientInfo] = splitAtZero(data, size, "{\"ram_memory\": \"2048 MB\"}");
    FuzzInputFolder::get().write("setting.json", reinterpret_cast<const std::uint8_t*>(setting.data()), setting.size());
    reader.shell.clientInfo = clientInfo;
    GameClient::StartParameter start;
    bool useNewUI = false;
    bool useNewUIPool = false;
    GameClient::CGame::Instance()->loadGameSetting(start, useNewUI, useNewUIPool);
    return 0;
}
