/*
 * Sets each benchmark of the layer beside a reference that shares its name up to the slash, and
 * main hands the two name endings to the reporter. Both update benchmarks first let a loopback
 * device render one stream buffer of sound, which uses up queued buffers, and then time just the
 * pass that refills them, reporting that time by hand. The MP3 pair is timed over its whole loop
 * body instead. The tone and the MP3 are made once, on first use, and serve both sides, so the two
 * work on the same input.
 */
#include "bench/support/RatioReporter.h"
#include "platform/audio/AudioSystem.h"
#include "tests/platform/audio/AudioSignals.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

// The audio layer against hand-written OpenAL and libsndfile doing the same work:
// - Update: one update pass over N playing channels, each having played one stream buffer
//   since the last, against a loop that refills as many sources with the same decoded buffers
//   (the layer decodes them on the way).
// - Mp3Play: an MP3 sound created and started (then stopped and released), against libsndfile
//   decoding the same file straight into memory.
namespace
{
using Clock = std::chrono::steady_clock;
// Taken from the layer, so that one render uses up as much sound as one of its stream buffers
// holds, on both sides.
constexpr int BenchBufferFrames = Platform::AudioSystem::StreamBufferFrames;

// Interleaved stereo samples: updateReference halves the size to count frames.
const std::vector<float>& benchTone()
{
    static const std::vector<float> tone = AudioSignals::tone(48000, 2, 440.0, 0.25f);
    return tone;
}

void updatePass(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    auto system = Platform::AudioSystem::create(Platform::AudioSystem::Device::Loopback);
    system->init(1024, Platform::AudioInit::RightHanded3D);
    const std::string bytes = AudioSignals::encode(benchTone(), 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    Platform::AudioGroup group;
    system->createChannelGroup("EFFECT", group);
    for (int index = 0; index < channels; ++index)
    {
        Platform::AudioSound sound;
        system->createSound(bytes.data(), bytes.size(), Platform::AudioMode::OpenMemory, sound);
        // Looping keeps the channels playing through all the iterations; one that reached its end
        // would leave the later passes with less to refill.
        system->soundSetMode(sound, Platform::AudioMode::TwoD | Platform::AudioMode::LoopNormal);
        Platform::AudioChannel channel;
        system->playSound(sound, group, false, channel);
    }
    std::vector<float> out(static_cast<std::size_t>(BenchBufferFrames) * 2);
    // The device is found through the current context, so the layer's context must be the current
    // one for the whole loop.
    for (auto _ : state)
    {
        // Mixing is the device's work, not the pass's: it stays outside the timing.
        alcRenderSamplesSOFT(alcGetContextsDevice(alcGetCurrentContext()), out.data(), BenchBufferFrames);
        const Clock::time_point start = Clock::now();
        system->update();
        // Counts as the iteration's time because the registration says UseManualTime; the value is
        // in seconds.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// Does by hand what streaming asks of OpenAL: every source has a queue of four buffers, and each
// pass takes back the played ones, refills them and queues them again.
void updateReference(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    // A loopback device has no format of its own, so channels, sample type and rate must be given,
    // and they must agree with the float stereo block that is rendered into. The 1024 sources
    // leave room for the 1000 of the larger run. The last zero ends the list; the one before it is
    // a value.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, 48000, ALC_MONO_SOURCES, 1024, ALC_STEREO_SOURCES, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    // Each source has its decoded sound of its own, as each channel of the layer streams from a
    // sound of its own: both sides read as much memory.
    const std::vector<std::vector<float>> tones(static_cast<std::size_t>(channels), benchTone());
    const int toneFrames = static_cast<int>(benchTone().size() / 2);
    std::vector<ALuint> sources(static_cast<std::size_t>(channels));
    std::vector<int> cursors(sources.size(), 0);
    alGenSources(channels, sources.data());
    // Source s owns the buffers from s * 4 to s * 4 + 3, so source 2 has 8 to 11.
    std::vector<ALuint> buffers(sources.size() * 4);
    alGenBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
    // Copies the next block of the tone and moves the cursor on. A block stops at the tone's end
    // instead of wrapping inside: with a tone of 10 frames and blocks of 4, the fills take 4, 4
    // and 2 frames, and the cursor goes 4, 8, then 10 % 10 = 0.
    const auto fill = [&](std::size_t source, ALuint buffer, int& cursor) {
        const int frames = std::min(BenchBufferFrames, toneFrames - cursor);
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, tones[source].data() + static_cast<std::size_t>(cursor) * 2,
                     frames * 2 * static_cast<int>(sizeof(float)), 48000);
        cursor = (cursor + frames) % toneFrames;
    };
    for (std::size_t index = 0; index < sources.size(); ++index)
    {
        alSourcei(sources[index], AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        // The queue is filled before the source starts, as a source with nothing queued stops at
        // once.
        for (int slot = 0; slot < 4; ++slot)
        {
            fill(index, buffers[index * 4 + slot], cursors[index]);
            alSourceQueueBuffers(sources[index], 1, &buffers[index * 4 + slot]);
        }
        alSourcePlay(sources[index]);
    }
    std::vector<float> out(static_cast<std::size_t>(BenchBufferFrames) * 2);
    for (auto _ : state)
    {
        alcRenderSamplesSOFT(device, out.data(), BenchBufferFrames);
        const Clock::time_point start = Clock::now();
        for (std::size_t index = 0; index < sources.size(); ++index)
        {
            ALint processed = 0;
            alGetSourcei(sources[index], AL_BUFFERS_PROCESSED, &processed);
            // More than one buffer may have been played in a render, since the block at the tone's
            // end can be short.
            while (processed-- > 0)
            {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(sources[index], 1, &buffer);
                fill(index, buffer, cursors[index]);
                alSourceQueueBuffers(sources[index], 1, &buffer);
            }
            // A source that runs out of queued sound stops by itself, and queueing more does not
            // restart it. The check comes after the refill, so that a restart finds new sound in
            // the queue.
            ALint playing = AL_PLAYING;
            alGetSourcei(sources[index], AL_SOURCE_STATE, &playing);
            if (playing != AL_PLAYING)
                alSourcePlay(sources[index]);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // The order matters: a buffer cannot be deleted while a source still queues it, and a device
    // cannot be closed while it has a context.
    alDeleteSources(channels, sources.data());
    alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

const std::string& benchMp3()
{
    static const std::string mp3 = AudioSignals::mp3Tone(48000, 1);
    return mp3;
}

void mp3Play(benchmark::State& state)
{
    auto system = Platform::AudioSystem::create(Platform::AudioSystem::Device::Loopback);
    system->init(1024, Platform::AudioInit::RightHanded3D);
    Platform::AudioGroup group;
    system->createChannelGroup("EFFECT", group);
    const std::string& mp3 = benchMp3();
    // The stop, the update pass and the release are part of the measured time here; nothing is
    // rendered in between.
    for (auto _ : state)
    {
        Platform::AudioSound sound;
        system->createSound(mp3.data(), mp3.size(), Platform::AudioMode::OpenMemory, sound);
        system->soundSetMode(sound, Platform::AudioMode::TwoD);
        Platform::AudioChannel channel;
        system->playSound(sound, group, false, channel);
        system->channelStop(channel);
        system->update();
        system->soundRelease(sound);
    }
    state.SetItemsProcessed(state.iterations());
}

// The state behind libsndfile's callbacks, reached through their user pointer. The bytes are
// borrowed and must outlive the open sound; the offset stays between 0 and their size.
struct BenchMemoryFile
{
    const std::string* bytes;
    sf_count_t offset;
};

void mp3DecodeReference(benchmark::State& state)
{
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) { return static_cast<sf_count_t>(static_cast<BenchMemoryFile*>(user)->bytes->size()); };
    // Clamps the target to the file. With 1000 bytes, -128 from the end gives 872, and 500 on from
    // 900 gives 1000, not 1400.
    io.seek = [](sf_count_t offset, int whence, void* user) {
        auto* file = static_cast<BenchMemoryFile*>(user);
        const sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
        const sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file->offset + offset : size + offset;
        file->offset = std::clamp<sf_count_t>(target, 0, size);
        return file->offset;
    };
    // Near the end it hands over what is left, and at the end 0. The count cannot turn negative,
    // because seek and read both keep the offset within the size.
    io.read = [](void* out, sf_count_t count, void* user) {
        auto* file = static_cast<BenchMemoryFile*>(user);
        const sf_count_t taken = std::min<sf_count_t>(count, static_cast<sf_count_t>(file->bytes->size()) - file->offset);
        std::memcpy(out, file->bytes->data() + file->offset, static_cast<std::size_t>(taken));
        file->offset += taken;
        return taken;
    };
    // The sound is opened for reading alone, so this takes nothing.
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t(0); };
    io.tell = [](void* user) { return static_cast<BenchMemoryFile*>(user)->offset; };
    const std::string& mp3 = benchMp3();
    std::vector<float> samples;
    for (auto _ : state)
    {
        // A new file for each iteration starts again at offset 0.
        BenchMemoryFile file{&mp3, 0};
        SF_INFO info{};
        SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
        // The vector lives outside the loop, so after the first iteration the resize finds its
        // memory already there.
        samples.resize(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_float(sound, samples.data(), info.frames);
        sf_close(sound);
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The iteration count is fixed. Left to itself, the library would repeat until the timed part
// alone reached its minimum time, and the untimed renders would stretch the run far beyond that.
BENCHMARK(updateReference)->Name("Update100/reference")->Arg(100)->UseManualTime()->Iterations(400);
BENCHMARK(updatePass)->Name("Update100/layer")->Arg(100)->UseManualTime()->Iterations(400);
BENCHMARK(updateReference)->Name("Update1000/reference")->Arg(1000)->UseManualTime()->Iterations(100);
BENCHMARK(updatePass)->Name("Update1000/layer")->Arg(1000)->UseManualTime()->Iterations(100);
BENCHMARK(mp3DecodeReference)->Name("Mp3Play/reference");
BENCHMARK(mp3Play)->Name("Mp3Play/layer");
}

int main(int argc, char** argv)
{
    // The last two texts match the endings of the names registered above; change them together.
    Bench::RatioReporter reporter("audio layer / reference time", "layer", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
