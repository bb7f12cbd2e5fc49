// A play2dSound request from a script (the method lookup, the binding's conversions of the path,
// the loop flag and the group, the id pushed back) against the same request made from C++ with
// the path held as a string. Both only queue: the starts run later on the audio engine's own
// thread, which waits while a batch is timed (on a shared core its passes fell into one batch
// or another, and either side swung by a third) and catches up, untimed, after every batch (every
// sound is then stopped, so the channels never run out and the queue never grows).

#include "client/audio/TdAudioEngine.h"
#include "client/audio/bindings/TdAudioEngineScriptClass.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/script/LuaEngine.h"

#include "bench/support/AudioThreadHold.h"
#include "bench/support/BenchRootPaths.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace
{
constexpr int PlaysPerRun = 200;

// A mono 16-bit wave of a few silent frames.
std::string silentWave()
{
    const std::uint32_t frames = 48;
    const std::uint32_t dataBytes = frames * 2;
    std::string wave = "RIFF";
    const auto put = [&wave](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wave.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(36 + dataBytes, 4);
    wave += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(48000, 4);
    put(48000 * 2, 4);
    put(2, 2);
    put(16, 2);
    wave += "data";
    put(dataBytes, 4);
    wave.append(dataBytes, '\0');
    return wave;
}

// The engine on the loopback device over a folder holding the sound, and a script state that
// reaches it as "audio".
class AudioBench
{
public:
    AudioBench()
    {
        std::ofstream(m_folder / "tick.wav", std::ios::binary) << silentWave();
        m_pRoots = std::make_unique<Bench::BenchRootPaths>(ZEPH::String(m_folder.string().c_str()));
        m_pFiles = std::make_unique<ZEPH::FileResourceManager>("bench");
        engine = ZEPH::Singleton<QUADRON::TdAudioEngine>::create(Platform::AudioSystem::Device::Loopback);
        lua.init();
        L = lua.getState();
        QUADRON::openTdAudioEngineScriptClass(L);
        luaL_dostring(L, "audio = TdAudioEngine.Instance()\n"
                         "function plays(path, count)\n"
                         "  local last = 0\n"
                         "  for i = 1, count do last = audio:play2dSound(path, false, 1) end\n"
                         "  return last\n"
                         "end\n");
    }
    ~AudioBench()
    {
        ZEPH::Singleton<QUADRON::TdAudioEngine>::destroy();
        m_pFiles.reset();
        m_pRoots.reset();
    }

    // Stops every sound after the batch's plays and runs the library's pass, which frees the
    // stopped channels: the hold taken next keeps the thread from its own passes, and channels
    // left over made each batch's releases slower than the last. The hold waits in a job queued
    // after these, so once taken every request so far has run. (A short sound played and watched
    // until it played could end first, and the watch never returned.)
    void catchUp() const
    {
        engine->stopAllSounds();
        Platform::AudioSystem* system = engine->getAudioSystem();
        engine->runOnTaskThread([system] { system->update(); });
    }

    const ZEPH::String path{"tick.wav"};
    QUADRON::TdAudioEngine* engine = nullptr;
    LUA_REGISTER::LuaEngine lua;
    lua_State* L = nullptr;

private:
    Bench::ScratchFolder m_folder{"bench-audio"};
    std::unique_ptr<Bench::BenchRootPaths> m_pRoots;
    std::unique_ptr<ZEPH::FileResourceManager> m_pFiles;
};

template <typename Batch>
void timeBatches(benchmark::State& state, AudioBench& bench, Batch batch)
{
    if (!bench.engine->hasSystem())
    {
        state.SkipWithError("no loopback device");
        return;
    }
    std::uint32_t last = 0;
    auto hold = std::make_optional<Bench::AudioThreadHold>(*bench.engine);
    for (auto _ : state)
    {
        last = batch();
        state.PauseTiming();
        hold.reset();
        bench.catchUp();
        hold.emplace(*bench.engine);
        state.ResumeTiming();
    }
    hold.reset();
    benchmark::DoNotOptimize(last);
    if (last == 0)
        state.SkipWithError("a play was refused");
    state.SetItemsProcessed(state.iterations() * PlaysPerRun);
}

void BM_Play2dSound_lua(benchmark::State& state)
{
    AudioBench bench;
    lua_State* L = bench.L;
    timeBatches(state, bench, [&] {
        lua_getglobal(L, "plays");
        lua_pushlstring(L, bench.path.data(), bench.path.size());
        lua_pushinteger(L, PlaysPerRun);
        lua_call(L, 2, 1);
        const auto last = static_cast<std::uint32_t>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return last;
    });
}

void BM_Play2dSound_cpp(benchmark::State& state)
{
    AudioBench bench;
    timeBatches(state, bench, [&] {
        std::uint32_t last = 0;
        for (int i = 0; i < PlaysPerRun; ++i)
            last = bench.engine->play2dSound(bench.path, false, 1);
        return last;
    });
}

BENCHMARK(BM_Play2dSound_lua);
BENCHMARK(BM_Play2dSound_cpp);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("play2dSound from a script / from C++ (target: at most 1.1x)", "lua", "cpp",
                                  &Bench::RatioReporter::operationThenKind);
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
