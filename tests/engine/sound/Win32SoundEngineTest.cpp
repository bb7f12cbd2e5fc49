/*
 * Plays effects and background music through a Win32SoundEngine and checks the outcome both at its
 * own getters and at the shared ShellAudioKit, where the players behind it can be seen. The
 * fixture writes a small WAV file into a folder of its own and puts a loopback audio system into
 * the kit before a case plays anything. An effect is started by path and then addressed by the id
 * that playEffect returned, with 0 meaning that nothing was loaded. Volumes go in as floats from 0
 * to 1 and show up on the players as integers from 0 to 1000.
 */
#include "engine/sound/ShellAudioPlayer.h"
#include "engine/sound/Win32SoundEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// A short mono 16-bit WAV of a square wave.
void writeWav(const std::filesystem::path& path)
{
    const std::uint32_t rate = 8000;
    std::vector<std::int16_t> samples(800);
    // The sign flips every 20 samples, so a period is 40 samples and the tone is 8000 / 40 = 200
    // Hz, lasting 800 / 8000 = 0.1 seconds.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 20) % 2 == 0 ? 8000 : -8000;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream file(path, std::ios::binary);
    auto u32 = [&file](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&file](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    file.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's header make 36, plus 1600 bytes of samples.
    u32(36 + dataSize);
    file.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of two-byte samples at 8000 a second gives 16000.
    u32(rate * 2);
    u16(2);
    u16(16);
    file.write("data", 4);
    u32(dataSize);
    file.write(reinterpret_cast<const char*>(samples.data()), dataSize);
}

class Win32SoundEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TEST_TMPDIR");
        // One folder a test: ctest runs the tests of this file at once, in separate processes.
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / (std::string("win32_sound_engine_") + test);
        std::filesystem::create_directories(folder);
        effect = (folder / "Hit.wav").string();
        writeWav(effect);
        ShellAudioKit::shared().useSystem(Platform::AudioSystem::create(Platform::AudioSystem::Device::Loopback));
    }
    void TearDown() override
    {
        // The engine ends while the loopback system is still in the kit; the kit is shared between
        // cases, so the system must not stay in it afterwards.
        engine.end();
        ShellAudioKit::shared().useSystem(nullptr);
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::string effect;
    Win32SoundEngine engine;
};
}

TEST_F(Win32SoundEngineTest, OneSoundIdForAPathInAnyLetterCase)
{
    EXPECT_FLOAT_EQ(engine.getEffectsVolume(), 1.0f);
    const std::uint32_t id = engine.playEffect(effect.c_str(), false, 0.0f, 0.0f);
    EXPECT_NE(id, 0u);
    std::string upper = effect;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The upper-cased path names no file on a case-sensitive file system, so the id has to come
    // from the effect already loaded. Different loop and interval arguments do not make a new one
    // either.
    EXPECT_EQ(engine.playEffect(upper.c_str(), true, 1.0f, 2.0f), id);
    EXPECT_EQ(engine.playEffect(effect.c_str(), false, 0.0f, 0.0f), id);
    EXPECT_EQ(ShellAudioKit::shared().effects().size(), 1u);
    // A file that does not load is no sound.
    EXPECT_EQ(engine.playEffect((folder / "missing.wav").string().c_str(), false, 0.0f, 0.0f), 0u);
}

TEST_F(Win32SoundEngineTest, VolumesAndTheEffectLifeCycle)
{
    EXPECT_FALSE(engine.willPlayBackgroundMusic());
    const std::uint32_t id = engine.playEffect(effect.c_str(), true, 0.0f, 0.0f);
    ShellAudioPlayer* player = ShellAudioKit::shared().findEffect(id);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlaying());
    engine.setEffectsVolume(0.25f);
    EXPECT_EQ(player->getVolume(), 250);
    EXPECT_FLOAT_EQ(engine.getEffectsVolume(), 0.25f);
    engine.stopEffect(id);
    EXPECT_FALSE(player->isPlaying());
    // Ids it does not know do nothing.
    engine.pauseEffect(id + 1);
    // Unloading goes by path, not by id, and the player pointer taken above must not be used after
    // it.
    engine.unloadEffect(effect.c_str());
    EXPECT_EQ(ShellAudioKit::shared().findEffect(id), nullptr);
    // With no effect loaded the getter answers 1 again, although 0.25 was set before.
    EXPECT_FLOAT_EQ(engine.getEffectsVolume(), 1.0f);
}

TEST_F(Win32SoundEngineTest, ScriptVolumesOutsideTheRangeAreHeldAtItsEndsAndNaNIsRefused)
{
    // Scripts set these through SoundSystem: any number reaches here.
    const std::uint32_t id = engine.playEffect(effect.c_str(), false, 0.0f, 0.0f);
    ShellAudioPlayer* player = ShellAudioKit::shared().findEffect(id);
    ASSERT_NE(player, nullptr);
    struct Case
    {
        float volume;
        std::int32_t expected;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // The order matters: NaN comes right after 0.25 and expects 250, which shows that a refused
    // value leaves the previous volume in place.
    const Case cases[] = {
        {0.5f, 500}, {1e10f, 1000}, {infinity, 1000}, {-1e10f, 0}, {-infinity, 0}, {0.25f, 250},
        {std::numeric_limits<float>::quiet_NaN(), 250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.volume);
        engine.setEffectsVolume(c.volume);
        EXPECT_EQ(player->getVolume(), c.expected);
        engine.setBackgroundMusicVolume(c.volume);
        EXPECT_EQ(ShellAudioKit::shared().music().getVolume(), c.expected);
    }
}

TEST_F(Win32SoundEngineTest, BackgroundMusic)
{
    engine.preloadBackgroundMusic(effect.c_str());
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    engine.playBackgroundMusic(effect.c_str(), true, 3.0f, 4.0f);
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(ShellAudioKit::shared().music().repeatIntervalMax, 4.0f);
    engine.setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(engine.getBackgroundMusicVolume(), 0.5f);
    // A plain stop keeps the path, which is what lets the rewind below start the music again;
    // stopping with true drops the path as well.
    engine.stopBackgroundMusic();
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    EXPECT_EQ(ShellAudioKit::shared().music().path(), effect);
    engine.rewindBackgroundMusic();
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    engine.stopBackgroundMusic(true);
    EXPECT_TRUE(ShellAudioKit::shared().music().path().empty());
}
}
