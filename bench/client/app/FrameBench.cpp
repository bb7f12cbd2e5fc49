// One whole frame of the application object without a world and without a frame-rate cap, on
// Mesa's surfaceless EGL at 800 x 600, against the same frame's render path alone (the scene
// render and the present). Both draw the same clear in their render stage. The paired runs
// time both in every iteration; "ratio" is the whole frame's time over the render path's (the
// target is at most 1.1: the application's own work stays under a tenth of the frame).

#include "client/app/CGame.h"
#include "client/start/StartParameter.h"
#include "client/world/Quadron.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/render/RendererConfig.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "engine/stream/Buffer.h"
#include "logic/world/GameSettings.h"

#include "bench/engine/script/PairedRuns.h"
#include "bench/support/EngineMediaLink.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{
constexpr std::int32_t Width = 800;
constexpr std::int32_t Height = 600;

// A throw-away game folder for the run, run from a folder beside the engine's own media.
struct BenchFolder
{
    BenchFolder()
    {
        previous = std::filesystem::current_path();
        std::filesystem::create_directories(folder / "games/g1");
        std::filesystem::create_directories(folder / "run");
        Bench::linkEngineMedia(PELORIN_MEDIA_ROOT, folder.path());
        std::filesystem::current_path(folder / "run");
    }
    ~BenchFolder()
    {
        std::filesystem::current_path(previous);
    }
    std::filesystem::path previous;
    Bench::ScratchFolder folder{"frame-bench"};
};

void clearStage()
{
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    ZEPH::Renderer::ClearColor colour;
    colour.color = ZEPH::Color(0.2f, 0.3f, 0.4f, 1.0f);
    renderer->clear(colour, true, true, false);
    // A pbuffer's present does not wait for the frame's pixels as a window's does: reading one
    // back makes the driver finish them.
    static ZEPH::Buffer pixel;
    renderer->readPixels(0, 0, 1, 1, pixel);
}

void BM_FrameAgainstRenderPath(benchmark::State& state)
{
    BenchFolder bench;
    GameClient::CGame* game = GameClient::CGame::Instance();
    GameClient::CGameHooks hooks;
    hooks.audioDevice = Platform::AudioSystem::Device::Loopback;
    hooks.initRenderer = [](const GameClient::StartParameter&) {
        ZEPH::GLES2Renderer* renderer = ZEPH::Singleton<ZEPH::GLES2Renderer>::create();
        ZEPH::RendererConfig config;
        config.width = Width;
        config.height = Height;
        ZEPH::Root::Instance()->initRenderer(*renderer, config);
        renderer->setRenderStagesHook(&clearStage);
        return ZEPH::String();
    };
    game->setHooks(hooks);

    GameClient::StartParameter start;
    const std::string folder = bench.folder.string();
    // The engine's media tree, as a game's root has it: the frame's GUI and world programs come
    // from it.
    start.rootPath = (std::string(PELORIN_MEDIA_ROOT) + "/").c_str();
    start.configPath = (folder + "/logs/").c_str();
    start.gameRootDir = (folder + "/games").c_str();
    start.gameTempDir = (folder + "/tmp").c_str();
    start.gameName = "g1";
    start.wndWidth = Width;
    start.wndHeight = Height;
    // Without a map manager the download fails at once: the game stays without a world.
    start.needDownloadMap = true;
    game->InitGame(start);
    game->getQuadron()->gameSettings->autoSetMaxFps = false;
    game->SetMaxFps(0);
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (renderer == nullptr)
    {
        state.SkipWithError("no renderer: Mesa's surfaceless EGL is not available here");
        game->DestroyGame();
        return;
    }
    // The client scripts' tick, as a game's loader gives it: the frame calls it.
    lua_State* L = game->getLuaEngine()->getState();
    luaL_dostring(L, "function handle_tick() end");
    for (int i = 0; i < 3; ++i)
        game->MainTick();

    ScriptBench::timePairedRuns(state, 1, "render", [&](bool ours) {
        if (ours)
            game->MainTick();
        else
        {
            renderer->renderScene();
            renderer->doPresent();
        }
    });
    game->DestroyGame();
    if (ZEPH::GLES2Renderer* gles = ZEPH::GLES2Renderer::Instance())
    {
        gles->destroy();
        gles->releaseInstance();
    }
}
BENCHMARK(BM_FrameAgainstRenderPath)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}
