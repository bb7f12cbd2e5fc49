// The sample game's frame, headless at 800 x 600, against a bare SDL and EGL loop that polls
// SDL's events, clears, presents and reads one pixel back (which makes the software driver
// finish the frame; the game's frame reads one back too, before its present) at the same size. Both pace themselves to the frame time of frame-rate
// level 0 (5 ms) and level 2 (22 ms) of the game settings. Each iteration's time is the
// frame's work, the pacing sleep left out; the counters give the work's p50 and p99 in
// milliseconds and the process's processor time over the wall time (cpu_pct, 100 = one core).
// "ratio" is the sample frame's work over the bare loop's (target at most 1.5).

#include "bench/support/RatioReporter.h"
#include "client/app/CGame.h"
#include "client/audio/bindings/TdAudioEngineScriptClass.h"
#include "client/bindings/CGameScriptClass.h"
#include "client/shell/ShellConfigFiles.h"
#include "client/start/StartParameter.h"
#include "client/world/Quadron.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"
#include "logic/world/GameSettings.h"
#include "platform/window/GameWindow.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace
{
constexpr std::int32_t Width = 800;
constexpr std::int32_t Height = 600;
// The frame times of the game settings' frame-rate levels 0 and 2.
constexpr std::int32_t LevelFrameMilliseconds[3] = {5, 22, 22};

using Clock = std::chrono::steady_clock;

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Collects the frames' work and reports it as the iteration times and the counters.
class FrameRecord
{
public:
    explicit FrameRecord(benchmark::State& state)
        : m_state(state)
        , m_wallStart(Clock::now())
        , m_cpuStart(processSeconds())
    {
    }
    void add(double workSeconds)
    {
        m_state.SetIterationTime(workSeconds);
        m_work.push_back(workSeconds);
    }
    ~FrameRecord()
    {
        if (m_work.empty())
            return;
        std::sort(m_work.begin(), m_work.end());
        const auto at = [this](double share) { return m_work[static_cast<std::size_t>(share * (m_work.size() - 1))]; };
        m_state.counters["p50_ms"] = at(0.5) * 1e3;
        m_state.counters["p99_ms"] = at(0.99) * 1e3;
        m_state.counters["cpu_pct"] = 100.0 * (processSeconds() - m_cpuStart) / secondsSince(m_wallStart);
    }

private:
    benchmark::State& m_state;
    Clock::time_point m_wallStart;
    double m_cpuStart;
    std::vector<double> m_work;
};

void drainEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
    }
}

// The sample's run folder, as scripts/assemble-sample-run.sh makes it, for the process's life.
struct SampleRunFolder
{
    SampleRunFolder()
    {
        folder = std::filesystem::temp_directory_path() / ("pelorin_sample_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        // The script puts the engine's folder beside the run folder: both stay under folder.
        const std::filesystem::path run = folder / "run";
        const std::string command =
            "'" PELORIN_SOURCE_DIR "/scripts/assemble-sample-run.sh' '" + run.string() + "'";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("assembling the sample run folder failed: " + command);
        std::filesystem::current_path(run);
    }
    ~SampleRunFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

// The sample game started as the shell starts it, on an offscreen window; its frames' pacing
// sleeps are measured so that the work can be told from them.
struct SampleGame
{
    SampleGame()
    {
        GameClient::registerCGameScriptClass();
        QUADRON::registerTdAudioEngineScriptClass();
        window.create("Quadron GO", Width, Height, false);
        GameClient::CGameHooks& hooks = game->getHooks();
        hooks.audioDevice = Platform::AudioSystem::Device::Loopback;
        hooks.frame.sleep = [this](std::int32_t milliseconds) {
            const Clock::time_point start = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            slept += secondsSince(start);
        };
        // The bare loop's read-back of one pixel, which makes the driver finish the frame.
        hooks.frame.beforePresent = [] {
            static ZEPH::Buffer pixel;
            ZEPH::Renderer::current()->readPixels(0, 0, 1, 1, pixel);
        };
        GameClient::StartParameter start;
        GameClient::StartParameter::create(start);
        Pelorin::readGameConfig("gameconfig.json", start);
        start.wndWidth = Width;
        start.wndHeight = Height;
        start.hwnd = window.handle();
        game->InitGame(start);
        // Into the game: the world, start_single, the first frames drawn.
        for (int i = 0; i < 10; ++i)
            game->MainTick();
    }
    ~SampleGame() { game->DestroyGame(); }

    double frame()
    {
        slept = 0.0;
        const Clock::time_point start = Clock::now();
        drainEvents();
        game->MainTick();
        return std::max(0.0, secondsSince(start) - slept);
    }

    SampleRunFolder runFolder;
    Platform::GameWindow window;
    GameClient::CGame* game = GameClient::CGame::Instance();
    double slept = 0.0;
};

SampleGame*& sampleGame()
{
    static SampleGame* game = nullptr;
    return game;
}

void sampleFrame(benchmark::State& state)
{
    if (sampleGame() == nullptr)
        sampleGame() = new SampleGame();
    SampleGame& sample = *sampleGame();
    QUADRON::Quadron* quadron = sample.game->getQuadron();
    if (quadron == nullptr || ZEPH::Renderer::current() == nullptr)
    {
        state.SkipWithError("the sample game did not start (no EGL context?)");
        return;
    }
    QUADRON::GameSettings& settings = *quadron->gameSettings;
    settings.autoSetMaxFps = true;
    settings.renderRangeIndex = static_cast<std::int32_t>(state.range(0));
    for (int i = 0; i < 3; ++i)
        sample.frame();
    FrameRecord record(state);
    for (auto _ : state)
        record.add(sample.frame());
}

// A bare loop on its own surfaceless EGL display, made and ended within the benchmark, so that
// it never meets the game's context.
struct BareLoop
{
    BareLoop()
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        display = getPlatformDisplay != nullptr
                      ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                      : EGL_NO_DISPLAY;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
            return;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                           EGL_DEPTH_SIZE, 24, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
            return;
        const EGLint surfaceAttributes[] = {EGL_WIDTH, Width, EGL_HEIGHT, Height, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        ready = surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
                eglMakeCurrent(display, surface, surface, context);
        lastFrameEnd = Clock::now();
    }
    ~BareLoop()
    {
        if (display == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        eglTerminate(display);
        eglReleaseThread();
    }

    // One frame paced as the game paces: the rest of the frame time is slept first.
    double frame(std::int32_t frameMilliseconds)
    {
        const double rest = frameMilliseconds * 1e-3 - secondsSince(lastFrameEnd);
        if (rest > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(rest));
        const Clock::time_point start = Clock::now();
        drainEvents();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        eglSwapBuffers(display, surface);
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel[0]);
        lastFrameEnd = Clock::now();
        return secondsSince(start);
    }

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    bool ready = false;
    Clock::time_point lastFrameEnd;
};

void bareFrame(benchmark::State& state)
{
    BareLoop loop;
    if (!loop.ready)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    const std::int32_t frameMilliseconds = LevelFrameMilliseconds[state.range(0)];
    for (int i = 0; i < 3; ++i)
        loop.frame(frameMilliseconds);
    FrameRecord record(state);
    for (auto _ : state)
        record.add(loop.frame(frameMilliseconds));
}

// The bare loops first: each ends its own EGL display before the game makes its context.
BENCHMARK(bareFrame)->Name("Level0/reference")->Arg(0)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(bareFrame)->Name("Level2/reference")->Arg(2)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(sampleFrame)->Name("Level0/ours")->Arg(0)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(sampleFrame)->Name("Level2/ours")->Arg(2)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    // Headless whatever the machine has: nobody watches a benchmark's window or hears it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    Platform::GameWindow::startVideo();
    Bench::RatioReporter reporter("sample frame work / bare SDL and EGL loop (target at most 1.5)", "ours",
                                  "reference");
    const int result = Bench::runBenchmarks(argc, argv, reporter);
    delete sampleGame();
    sampleGame() = nullptr;
    Platform::GameWindow::stopVideo();
    return result;
}
