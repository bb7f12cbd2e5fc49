// A 1024 x 1024 PNG made into a GUI texture (the library's provider reads it, the client's codec
// decodes it, the texture uploads it) against the engine's own texture load of the same file
// (read, decode, upload through the texture manager), both in the same iteration on a Mesa
// surfaceless context and timed by the process's CPU time; target ratio at most 1.1.
#include "bench/support/BenchRootPaths.h"
#include "bench/support/ProcessCpuClock.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/ShellQuoted.h"
#include "client/gui/DynamicResourceProvider.h"
#include "client/gui/FreeImageImageCodec.h"
#include "client/gui/GUILogger.h"
#include "client/gui/GUIRenderer.h"
#include "client/gui/GUITexture.h"
#include "client/gui/RapidXMLParser.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/image/ImageCodec.h"
#include "engine/render/RendererConfig.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <CEGUI/System.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using Clock = Bench::ProcessCpuClock;

struct BenchWorld
{
    ZEPH::GLES2Renderer* renderer = nullptr;
    std::string folder;
    std::unique_ptr<Bench::BenchRootPaths> roots;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    std::unique_ptr<GUI::GUILogger> logger;
    std::unique_ptr<GUI::GUIRenderer> guiRenderer;
};

BenchWorld* benchWorld()
{
    static const Bench::ScratchFolder folder("gui-texture-bench");
    static BenchWorld* world = [] {
        auto* made = new BenchWorld;
        made->renderer = ZEPH::Singleton<ZEPH::GLES2Renderer>::create();
        ZEPH::RendererConfig config;
        config.width = 64;
        config.height = 64;
        if (!made->renderer->initialize(config))
            return static_cast<BenchWorld*>(nullptr);
        made->folder = folder.string();
        const std::string png = made->folder + "/big.png";
        std::system(("convert -size 1024x1024 plasma:fractal -alpha set -channel A -fx 0.75 -depth 8 "
                     "-define png:color-type=6 " + Bench::shellQuoted(png) + " >/dev/null 2>&1").c_str());
        made->roots = std::make_unique<Bench::BenchRootPaths>(ZEPH::String(made->folder.c_str()));
        made->files = std::make_unique<ZEPH::FileResourceManager>("bench");
        ZEPH::ImageCodec::registerCodecs();
        made->logger = GUI::GUILogger::setUp([] { return false; });
        made->guiRenderer = std::make_unique<GUI::GUIRenderer>(CEGUI::Sizef(1280.0f, 720.0f));
        auto* provider = new CEGUI::DynamicResourceProvider();
        provider->setResourceGroupDirectory("bench", (made->folder + "/").c_str());
        CEGUI::System::create(*made->guiRenderer, provider, GUI::createRapidXMLParser(), GUI::createFreeImageImageCodec());
        return made;
    }();
    return world;
}

void GuiTextureFromPngVersusEngineTexture(benchmark::State& state)
{
    BenchWorld* world = benchWorld();
    if (world == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    ZEPH::TextureManager& manager = *world->renderer->getTextureManager();
    GUI::GUIRenderer& gui = *world->guiRenderer;
    Clock::duration ours{};
    Clock::duration theirs{};
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        auto& texture = static_cast<GUI::GUITexture&>(gui.createTexture("gui-big", "big.png", "bench"));
        if (texture.getTexture() == nullptr)
        {
            state.SkipWithError("the GUI texture did not load");
            return;
        }
        glFinish();
        ours += Clock::now() - start;
        gui.destroyTexture("gui-big");

        start = Clock::now();
        ZEPH::Texture* engine = manager.createTexture("big.png", 6, ZEPH::Texture::LT_RESOURCE, false, false);
        if (engine == nullptr || !engine->load())
        {
            state.SkipWithError("the PNG did not load");
            return;
        }
        glFinish();
        theirs += Clock::now() - start;
        manager.destroyTexture(engine);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / runs;
    state.counters["reference_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / runs;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}
BENCHMARK(GuiTextureFromPngVersusEngineTexture)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK_MAIN();
