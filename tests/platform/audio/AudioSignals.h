/*
 * Synthesises sine tones as interleaved floats, turns them into the bytes of a sound file, and
 * measures sample vectors. Encoding goes through a temporary file that libsndfile writes and that
 * is read back and removed, so callers handle only strings and vectors. The measuring helpers
 * share no state and take plain samples, so they work on a generated tone as well as on rendered
 * output.
 */
#pragma once

#include "platform/audio/AudioSystem.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Sound fixtures made by the tests: synthesised tones encoded through libsndfile, and what the
// loopback device renders from them.
namespace AudioSignals
{
constexpr int Rate = Platform::AudioSystem::LoopbackSampleRate;

// Interleaved frames of a sine tone; channel c has amplitude × (1 − c/4), so channels differ.
inline std::vector<float> tone(int frames, int channels, double frequency, float amplitude, int rate = Rate)
{
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
    for (int frame = 0; frame < frames; ++frame)
    {
        const double value = std::sin(2.0 * M_PI * frequency * frame / rate);
        // With amplitude 0.5 the left channel peaks at 0.5 and the right at 0.375, which shows up
        // swapped channels.
        for (int channel = 0; channel < channels; ++channel)
            samples[static_cast<std::size_t>(frame) * channels + channel] =
                static_cast<float>(value * amplitude * (1.0 - channel / 4.0));
    }
    return samples;
}

// The samples encoded in libsndfile's format (SF_FORMAT_WAV | SF_FORMAT_FLOAT and the like).
inline std::string encode(const std::vector<float>& samples, int channels, int format, int rate = Rate)
{
    std::random_device random;
    // The random number keeps tests that run at the same time from writing to one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pelorin-audio-" + std::to_string(random()) + ".snd");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A format, rate and channel count that libsndfile can't write together gives an empty string.
    if (file == nullptr)
        return {};
    // The count is in frames, not samples: 8642 stereo samples are 4321 frames.
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    // Closing completes the header and flushes the data, so it must come before the file is read.
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    in.close();
    std::filesystem::remove(path);
    return bytes.str();
}

inline std::string wavTone(int frames, int channels, double frequency = 440.0, float amplitude = 0.5f)
{
    return encode(tone(frames, channels, frequency, amplitude), channels, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

// MP3 is lossy, so decoded samples only approximate the tone.
inline std::string mp3Tone(int frames, int channels, double frequency = 440.0, float amplitude = 0.5f)
{
    return encode(tone(frames, channels, frequency, amplitude), channels, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

// One channel of interleaved stereo frames.
inline std::vector<float> channelOf(const std::vector<float>& stereo, int channel)
{
    std::vector<float> out(stereo.size() / 2);
    for (std::size_t frame = 0; frame < out.size(); ++frame)
        out[frame] = stereo[frame * 2 + channel];
    return out;
}

// The range is half-open and counts samples, not frames; an empty one gives 0. Whole periods of a
// sine of amplitude 0.5 give about 0.354.
inline double rms(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    to = std::min(to, samples.size());
    if (to <= from)
        return 0.0;
    double sum = 0.0;
    for (std::size_t index = from; index < to; ++index)
        sum += static_cast<double>(samples[index]) * samples[index];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Zero counts as positive, so -1, 0, 1 is one crossing. Meant for a single channel: one second at
// 440 Hz gives about 880.
inline int zeroCrossings(const std::vector<float>& samples)
{
    int crossings = 0;
    for (std::size_t index = 1; index < samples.size(); ++index)
        crossings += (samples[index - 1] < 0.0f) != (samples[index] < 0.0f) ? 1 : 0;
    return crossings;
}

// An empty vector counts as silent.
inline bool silent(const std::vector<float>& samples)
{
    for (const float sample : samples)
        if (std::fabs(sample) > 1e-6f)
            return false;
    return true;
}
}
