#include "platform/audio/AudioDecoder.h"
#include "tests/platform/audio/AudioSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Platform;

namespace
{
struct DecodedFrames
{
    std::vector<float> samples;
    bool allInPlace = true;
};

// Every frame from the cursor on, taken in stream-buffer sized pieces.
DecodedFrames takeAll(AudioDecoder& decoder, const AudioSoundData& sound)
{
    DecodedFrames decoded;
    std::vector<float> scratch;
    const auto* first = sound.bytes.data();
    const auto* last = first + sound.bytes.size();
    for (;;)
    {
        const void* frames = nullptr;
        const std::int64_t got = decoder.take(1000, scratch, frames);
        if (got <= 0)
            return decoded;
        const auto* at = static_cast<const std::uint8_t*>(frames);
        decoded.allInPlace = decoded.allInPlace && at >= first && at < last;
        const std::size_t floats = static_cast<std::size_t>(got * decoder.outputChannels());
        const std::size_t before = decoded.samples.size();
        decoded.samples.resize(before + floats);
        std::memcpy(decoded.samples.data() + before, frames, floats * sizeof(float));
    }
}

void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
        ASSERT_NEAR(actual[index], expected[index], tolerance) << "sample " << index;
}

struct TakeCase
{
    const char* name;
    int fileChannels;
    int format;
    int outputChannels;
    bool storedAsFloats;
    bool inPlace;
    float tolerance;
};

// Frames stored as the floats OpenAL takes are handed out from the sound's bytes; any other
// layout or channel count is decoded, and both give the same frames.
TEST(AudioDecoderTest, TakesFramesInPlaceOnlyWhenStoredAsTheFloatsAskedFor)
{
    constexpr int Frames = 4321;
    const TakeCase cases[] = {
        {"float stereo", 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, true, true, 0.0f},
        {"float mono", 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, true, true, 0.0f},
        {"float WAVEX stereo", 2, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 2, true, true, 0.0f},
        {"float stereo mixed to mono", 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, true, false, 1e-6f},
        {"16-bit stereo", 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, false, false, 1.0f / 16384},
        {"big-endian float AIFF", 2, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 2, false, false, 0.0f},
    };
    for (const TakeCase& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const std::vector<float> tone = AudioSignals::tone(Frames, entry.fileChannels, 440.0, 0.5f);
        const std::string bytes = AudioSignals::encode(tone, entry.fileChannels, entry.format);
        const auto sound = AudioSoundData::decodeHeader(bytes.data(), bytes.size());
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->floatFramesOffset >= 0, entry.storedAsFloats);
        AudioDecoder decoder(sound, entry.outputChannels);
        ASSERT_TRUE(decoder.isOpen());
        const DecodedFrames decoded = takeAll(decoder, *sound);
        EXPECT_EQ(decoded.allInPlace, entry.inPlace);
        std::vector<float> expected = tone;
        if (entry.outputChannels == 1 && entry.fileChannels == 2)
        {
            expected.resize(Frames);
            for (int frame = 0; frame < Frames; ++frame)
                expected[frame] = (tone[frame * 2] + tone[frame * 2 + 1]) / 2.0f;
        }
        expectNear(decoded.samples, expected, entry.tolerance);
        EXPECT_EQ(decoder.position(), Frames);
    }
}

// A seek moves the in-place cursor; one past the end is refused and leaves it where it was.
TEST(AudioDecoderTest, SeeksFramesInPlace)
{
    constexpr int Frames = 3000;
    const std::vector<float> tone = AudioSignals::tone(Frames, 2, 440.0, 0.5f);
    const std::string bytes = AudioSignals::encode(tone, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto sound = AudioSoundData::decodeHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(sound);
    ASSERT_GE(sound->floatFramesOffset, 0);
    AudioDecoder decoder(sound, 2);
    ASSERT_TRUE(decoder.seek(2500));
    EXPECT_FALSE(decoder.seek(Frames + 1));
    EXPECT_EQ(decoder.position(), 2500);
    const DecodedFrames decoded = takeAll(decoder, *sound);
    EXPECT_TRUE(decoded.allInPlace);
    expectNear(decoded.samples, std::vector<float>(tone.begin() + 2500 * 2, tone.end()), 0.0f);
}

// A float WAV cut short inside its frames is not read in place past its end: the frames that
// remain come from libsndfile, which stops where the bytes do.
TEST(AudioDecoderTest, ATruncatedFloatWavIsNotReadPastItsBytes)
{
    const std::vector<float> tone = AudioSignals::tone(2000, 2, 440.0, 0.5f);
    std::string bytes = AudioSignals::encode(tone, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    bytes.resize(bytes.size() - 1001 * 8 - 3);
    const auto sound = AudioSoundData::decodeHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(sound);
    AudioDecoder decoder(sound, 2);
    const DecodedFrames decoded = takeAll(decoder, *sound);
    EXPECT_LE(decoded.samples.size() * sizeof(float), bytes.size());
    EXPECT_LE(decoder.position(), sound->frames);
    EXPECT_LT(decoder.position(), 2000);
}
}

// A sound of no frames is refused, whatever its layout: a float WAV's in-place check has nothing
// to compare. The last case is the header of a float WAV whose data chunk is cut inside its size.
TEST(AudioDecoderTest, ASoundWithoutFramesIsRefused)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Format 3 (float), 2 channels, 48000 Hz, 8 bytes a frame, 32 bits; one byte of the data size.
    const std::string cutFloatWav("RIFF\xe4\x12\0\0WAVEfmt \x10\0\0\0\x03\0\x02\0\x80\xbb\0\0"
                                  "\0\xdc\x05\0\x08\0\x20\0data\xf7",
                                  41);
    const Case cases[] = {
        {"float stereo", AudioSignals::encode({}, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT)},
        {"float mono", AudioSignals::encode({}, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT)},
        {"float WAVEX", AudioSignals::encode({}, 2, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT)},
        {"16-bit", AudioSignals::encode({}, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16)},
        {"float, data cut short", cutFloatWav},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        ASSERT_FALSE(entry.bytes.empty());
        // Exactly the file's bytes, so that any read past them is seen.
        const std::vector<char> bytes(entry.bytes.begin(), entry.bytes.end());
        EXPECT_EQ(AudioSoundData::decodeHeader(bytes.data(), bytes.size()), nullptr);
    }
}
