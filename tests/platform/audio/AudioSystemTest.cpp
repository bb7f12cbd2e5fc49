#include "platform/audio/AudioSystem.h"
#include "tests/platform/audio/AudioSignals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using namespace Platform;

namespace
{
// The default device on OpenAL Soft's null back end, as CI runs the client; set before the
// library first looks at its drivers.
const bool kAudioNullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

class AudioSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { open(1024); }

    void open(int maxChannels)
    {
        system = AudioSystem::create(AudioSystem::Device::Loopback);
        ASSERT_TRUE(system);
        ASSERT_EQ(system->init(maxChannels, AudioInit::RightHanded3D), AudioOk);
        ASSERT_EQ(system->createChannelGroup("EFFECT", group), AudioOk);
    }

    // Renders stereo frames as the client does: an update, then a slice of mixing.
    std::vector<float> render(int frames)
    {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        for (int done = 0; done < frames;)
        {
            const int slice = std::min(1024, frames - done);
            system->update();
            EXPECT_TRUE(system->renderLoopback(out.data() + static_cast<std::size_t>(done) * 2, slice));
            done += slice;
        }
        return out;
    }

    AudioSound sound(const std::string& bytes, std::uint32_t mode = AudioMode::TwoD)
    {
        AudioSound made;
        EXPECT_EQ(system->createSound(bytes.data(), bytes.size(), AudioMode::OpenMemory, made), AudioOk);
        system->soundSetMode(made, mode);
        return made;
    }

    AudioChannel play(AudioSound made, bool paused = false)
    {
        AudioChannel channel;
        EXPECT_EQ(system->playSound(made, group, paused, channel), AudioOk);
        system->channelSetCallback(channel, [this](AudioChannel ended, int control, int type) {
            ended_.push_back(ended);
            EXPECT_EQ(control, AudioControlChannel);
            EXPECT_EQ(type, AudioCallbackEnd);
            bool playing = true;
            EXPECT_EQ(system->channelIsPlaying(ended, playing), AudioOk);
            EXPECT_FALSE(playing);
            return 0;
        });
        return channel;
    }

    bool playing(AudioChannel channel) const
    {
        bool answer = false;
        system->channelIsPlaying(channel, answer);
        return answer;
    }

    std::unique_ptr<AudioSystem> system;
    AudioGroup group;
    std::vector<AudioChannel> ended_;
};

// The decoded samples as the mpg123 command-line decoder gives them: mono 32-bit floats.
std::vector<float> decodeWithMpg123(const std::string& mp3)
{
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path() / ("pelorin-mpg123-" + std::to_string(random()));
    const std::string input = base.string() + ".mp3";
    const std::string output = base.string() + ".raw";
    std::ofstream(input, std::ios::binary) << mp3;
    const std::string command = "mpg123 -q -e f32 -s '" + input + "' > '" + output + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::size_t audibleLength(const std::vector<float>& samples)
{
    std::size_t length = samples.size();
    while (length > 0 && std::fabs(samples[length - 1]) <= 1e-6f)
        --length;
    return length;
}
}

TEST_F(AudioSystemTest, AWavRendersItsOwnSamplesAtGainOne)
{
    const int frames = 9600;
    const std::vector<float> expected = AudioSignals::tone(frames, 2, 440.0, 0.5f);
    const AudioChannel channel = play(sound(AudioSignals::encode(expected, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT)));
    const std::vector<float> out = render(frames + 4096);
    float worst = 0.0f;
    for (std::size_t index = 0; index < expected.size(); ++index)
        worst = std::max(worst, std::fabs(out[index] - expected[index]));
    EXPECT_LT(worst, 1e-6f);
    EXPECT_TRUE(AudioSignals::silent(std::vector<float>(out.begin() + expected.size(), out.end())));
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ended_[0], channel);
    // Gone after its callback: the handle is stale.
    bool answer = true;
    EXPECT_EQ(system->channelIsPlaying(channel, answer), AudioErrInvalidHandle);
    EXPECT_FALSE(answer);
}

TEST_F(AudioSystemTest, AnMp3RendersTheLengthAndLevelThatMpg123Decodes)
{
    const std::string mp3 = AudioSignals::mp3Tone(24000, 1, 440.0, 0.5f);
    ASSERT_FALSE(mp3.empty());
    const std::vector<float> reference = decodeWithMpg123(mp3);
    ASSERT_GT(reference.size(), 20000u);
    play(sound(mp3));
    const std::vector<float> out = render(static_cast<int>(reference.size()) + 8192);
    const std::vector<float> left = AudioSignals::channelOf(out, 0);
    EXPECT_EQ(left, AudioSignals::channelOf(out, 1));
    const std::size_t length = audibleLength(left);
    EXPECT_NEAR(static_cast<double>(length), static_cast<double>(audibleLength(reference)), 2.0);
    const double expected = AudioSignals::rms(reference);
    EXPECT_NEAR(AudioSignals::rms(left, 0, length), expected, expected * 0.01);
    EXPECT_EQ(ended_.size(), 1u);
}

TEST_F(AudioSystemTest, ThreeDimensionalRollOffFollowsEachModesCurve)
{
    const float minDistance = 2.0f;
    const float maxDistance = 20.0f;
    const std::string mono = AudioSignals::wavTone(48000, 1, 500.0, 0.5f);
    const auto levelAt = [&](std::uint32_t rollOff, float distance) {
        const AudioChannel channel = play(sound(mono, AudioMode::ThreeD), true);
        system->channelSetMode(channel, AudioMode::ThreeD | rollOff);
        system->channelSet3DMinMaxDistance(channel, minDistance, maxDistance);
        const AudioVector ahead{0.0f, 0.0f, -distance};
        system->channelSet3DAttributes(channel, &ahead, nullptr);
        system->channelSetPaused(channel, false);
        const std::vector<float> left = AudioSignals::channelOf(render(6144), 0);
        system->channelStop(channel);
        return AudioSignals::rms(left, 2048);
    };
    const double full = levelAt(AudioMode::RollOffInverse, minDistance / 2);
    ASSERT_GT(full, 0.1);

    const auto inverse = [&](float d) { return minDistance / std::clamp(d, minDistance, maxDistance); };
    const auto linear = [&](float d) {
        return 1.0f - (std::clamp(d, minDistance, maxDistance) - minDistance) / (maxDistance - minDistance);
    };
    const auto linearSquare = [&](float d) { return linear(d) * linear(d); };
    const auto tapered = [&](float d) { return std::min(inverse(d), linearSquare(d)); };
    struct Case
    {
        const char* name;
        std::uint32_t rollOff;
        std::function<float(float)> gain;
    } cases[] = {
        {"inverse", AudioMode::RollOffInverse, inverse},
        {"linear", AudioMode::RollOffLinear, linear},
        {"linear-square", AudioMode::RollOffLinearSquare, linearSquare},
        {"inverse-tapered", AudioMode::RollOffInverseTapered, tapered},
    };
    for (const Case& test : cases)
    {
        for (const float distance : {minDistance / 2, minDistance, (minDistance + maxDistance) / 2, maxDistance,
                                     2 * maxDistance})
        {
            SCOPED_TRACE(std::string(test.name) + " at " + std::to_string(distance));
            const double expected = full * test.gain(distance);
            EXPECT_NEAR(levelAt(test.rollOff, distance), expected, std::max(expected * 0.01, full * 1e-3));
        }
    }
}

TEST_F(AudioSystemTest, GainIsGroupVolumeTimesChannelVolumeUnlessMuted)
{
    const std::string tone = AudioSignals::wavTone(48000, 2);
    const auto levelWith = [&](float groupVolume, float volume, bool groupMute, bool channelMute) {
        system->groupSetVolume(group, groupVolume);
        system->groupSetMute(group, groupMute);
        const AudioChannel channel = play(sound(tone));
        system->channelSetVolume(channel, volume);
        system->channelSetMute(channel, channelMute);
        const double level = AudioSignals::rms(AudioSignals::channelOf(render(4096), 0), 1024);
        system->channelStop(channel);
        return level;
    };
    const double full = levelWith(1.0f, 1.0f, false, false);
    EXPECT_NEAR(levelWith(0.5f, 0.5f, false, false), full * 0.25, full * 0.01);
    EXPECT_EQ(levelWith(1.0f, 1.0f, true, false), 0.0);
    EXPECT_EQ(levelWith(1.0f, 1.0f, false, true), 0.0);
    float volume = 0.0f;
    bool mute = false;
    EXPECT_EQ(system->groupGetVolume(group, volume), AudioOk);
    EXPECT_EQ(system->groupGetMute(group, mute), AudioOk);
    EXPECT_EQ(volume, 1.0f);
    EXPECT_FALSE(mute);
}

TEST_F(AudioSystemTest, PausedPlaysOnStoppedEndsAndCallsBackInTheNextUpdate)
{
    const AudioChannel channel = play(sound(AudioSignals::wavTone(48000, 2)));
    render(1024);
    system->channelSetPaused(channel, true);
    EXPECT_TRUE(playing(channel));
    EXPECT_TRUE(AudioSignals::silent(render(2048)));
    system->channelSetPaused(channel, false);
    EXPECT_FALSE(AudioSignals::silent(render(2048)));
    EXPECT_EQ(system->channelStop(channel), AudioOk);
    EXPECT_FALSE(playing(channel));
    EXPECT_TRUE(ended_.empty());
    system->update();
    ASSERT_EQ(ended_.size(), 1u);
    system->update();
    EXPECT_EQ(ended_.size(), 1u);
    EXPECT_EQ(system->channelStop(channel), AudioErrInvalidHandle);
}

TEST_F(AudioSystemTest, BytesThatDoNotDecodeAreRefused)
{
    const std::string wav = AudioSignals::wavTone(4800, 1);
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "this is not a sound"},
        {"truncated header", wav.substr(0, 20)},
        {"header only", wav.substr(0, 44)},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        AudioSound made;
        EXPECT_NE(system->createSound(test.bytes.data(), test.bytes.size(), AudioMode::OpenMemory, made), AudioOk);
        EXPECT_FALSE(made);
    }
    AudioSound none;
    EXPECT_NE(system->createSound(nullptr, 0, AudioMode::OpenMemory, none), AudioOk);
}

TEST_F(AudioSystemTest, FrequencyAndLoopPointsStartFromTheDecodedSound)
{
    const AudioChannel channel = play(sound(AudioSignals::wavTone(3 * 48000, 2, 300.0)));
    float frequency = 0.0f;
    system->channelGetFrequency(channel, frequency);
    EXPECT_EQ(frequency, 48000.0f);
    std::uint32_t start = 1;
    std::uint32_t end = 0;
    system->channelGetLoopPoints(channel, start, AudioTimeUnitMilliseconds, end, AudioTimeUnitMilliseconds);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3000u);
    EXPECT_EQ(system->channelSetLoopPoints(channel, 50, AudioTimeUnitMilliseconds, 2950, AudioTimeUnitMilliseconds),
              AudioOk);
    system->channelGetLoopPoints(channel, start, AudioTimeUnitMilliseconds, end, AudioTimeUnitMilliseconds);
    EXPECT_EQ(start, 50u);
    EXPECT_EQ(end, 2950u);

    const int normal = AudioSignals::zeroCrossings(AudioSignals::channelOf(render(9600), 0));
    system->channelSetFrequency(channel, 96000.0f);
    render(2048);
    const int doubled = AudioSignals::zeroCrossings(AudioSignals::channelOf(render(9600), 0));
    EXPECT_NEAR(doubled, 2 * normal, 2);
    EXPECT_NE(system->channelSetFrequency(channel, 0.0f), AudioOk);
}

TEST_F(AudioSystemTest, ALoopWrapsAtItsPointsAndAPositionMovesTheCursor)
{
    // Half a second of silence, then a tone.
    std::vector<float> samples(48000 * 2, 0.0f);
    const std::vector<float> tail = AudioSignals::tone(24000, 2, 440.0, 0.5f);
    std::copy(tail.begin(), tail.end(), samples.begin() + 24000 * 2);
    const std::string bytes = AudioSignals::encode(samples, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const AudioChannel moved = play(sound(bytes));
    EXPECT_TRUE(AudioSignals::silent(render(4096)));
    system->channelSetPosition(moved, 600, AudioTimeUnitMilliseconds);
    EXPECT_FALSE(AudioSignals::silent(render(2048)));
    system->channelStop(moved);

    // Looping over the tone alone never reaches the silence again, and never ends.
    const AudioChannel looped = play(sound(bytes, AudioMode::TwoD | AudioMode::LoopNormal), true);
    system->channelSetLoopPoints(looped, 500, AudioTimeUnitMilliseconds, 1000, AudioTimeUnitMilliseconds);
    system->channelSetPosition(looped, 500, AudioTimeUnitMilliseconds);
    system->channelSetPaused(looped, false);
    const std::vector<float> out = AudioSignals::channelOf(render(3 * 48000), 0);
    for (int block = 0; block + 480 <= static_cast<int>(out.size()); block += 480)
        ASSERT_GT(AudioSignals::rms(out, block, block + 480), 0.1) << "silence at frame " << block;
    EXPECT_TRUE(playing(looped));
    EXPECT_EQ(ended_.size(), 1u);
}

TEST_F(AudioSystemTest, ChannelsBeyondTheDevicesSourcesPlayVirtuallyAndEnd)
{
    open(1);
    const std::string bytes = AudioSignals::wavTone(4800, 2);
    const AudioChannel audible = play(sound(bytes));
    const AudioChannel quiet = play(sound(bytes));
    bool heard = false;
    system->channelIsAudible(audible, heard);
    EXPECT_TRUE(heard);
    system->channelIsAudible(quiet, heard);
    EXPECT_FALSE(heard);
    EXPECT_TRUE(playing(quiet));
    render(2048);
    EXPECT_TRUE(playing(quiet));
    render(8192);
    EXPECT_EQ(ended_.size(), 2u);
    EXPECT_FALSE(playing(quiet));
}

TEST(AudioSystemDevice, TheDefaultDevicePlaysToTheNullDriverOnTheMixingClock)
{
    ASSERT_TRUE(kAudioNullDriver);
    auto system = AudioSystem::create(AudioSystem::Device::Default);
    ASSERT_TRUE(system);
    ASSERT_EQ(system->init(16, AudioInit::RightHanded3D), AudioOk);
    EXPECT_FALSE(system->renderLoopback(nullptr, 0));
    const std::string bytes = AudioSignals::wavTone(4800, 2);
    AudioSound sound;
    ASSERT_EQ(system->createSound(bytes.data(), bytes.size(), AudioMode::OpenMemory, sound), AudioOk);
    AudioChannel channel;
    ASSERT_EQ(system->playSound(sound, {}, false, channel), AudioOk);
    int ended = 0;
    system->channelSetCallback(channel, [&](AudioChannel, int, int) { return ++ended; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ended == 0 && std::chrono::steady_clock::now() < deadline)
    {
        system->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(system->close(), AudioOk);
    EXPECT_EQ(system->playSound(sound, {}, false, channel), AudioErrNotReady);
}
