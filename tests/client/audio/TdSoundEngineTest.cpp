/*
 * Checks an adaptor that offers effect and background-music calls and passes them on to the shared
 * sound engine. Ids given out by the adaptor are the engine's own, so the tests act through the
 * adaptor and then look at the engine's state and the rendered samples after settle(). The adaptor
 * remembers one music id at a time, and the music plays in the same group as the effects.
 */
#include "client/audio/TdSoundEngine.h"
#include "tests/client/audio/AudioEngineFixture.h"

#include <gtest/gtest.h>

namespace
{
class TdSoundEngineTest : public AudioEngineFixture
{
protected:
    void SetUp() override
    {
        AudioEngineFixture::SetUp();
        write("music.wav", AudioSignals::wavTone(2 * 48000, 2, 220.0));
        write("other.wav", AudioSignals::wavTone(2 * 48000, 2, 330.0));
    }

    ZEPH::TdSoundEngine adaptor;
};
}

TEST_F(TdSoundEngineTest, EffectsAnswerTheEnginesIdOrZero)
{
    struct Case
    {
        const char* path;
        bool played;
    } cases[] = {{"music.wav", true}, {"", false}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(adaptor.playEffect(test.path, false, 0.0f, 0.0f) != 0, test.played);
    }
    // The adaptor outlives the engine here, and its calls must then answer 0 or false.
    ZEPH::Singleton<QUADRON::TdAudioEngine>::destroy();
    EXPECT_EQ(adaptor.playEffect("music.wav", false, 0.0f, 0.0f), 0u);
    EXPECT_FALSE(adaptor.isBackgroundMusicPlaying());
}

TEST_F(TdSoundEngineTest, PausingAllEffectsMutesRatherThanPauses)
{
    const std::uint32_t id = adaptor.playEffect("music.wav", true, 0.0f, 0.0f);
    adaptor.pauseAllEffects();
    settle();
    EXPECT_TRUE(AudioSignals::silent(left(2048)));
    EXPECT_TRUE(engine->isPlaying(id));
    adaptor.resumeAllEffects();
    settle();
    EXPECT_FALSE(AudioSignals::silent(left(2048)));
    adaptor.pauseEffect(id);
    settle();
    EXPECT_TRUE(AudioSignals::silent(left(2048)));
    adaptor.resumeEffect(id);
    adaptor.stopEffect(id);
    settle();
    EXPECT_FALSE(engine->isPlaying(id));
}

TEST_F(TdSoundEngineTest, OneBackgroundMusicPlaysAtATimeInTheEffectGroup)
{
    adaptor.playBackgroundMusic("music.wav", true, 0.0f, 0.0f);
    const std::uint32_t first = adaptor.getBackgroundMusicId();
    // Starting a second piece stops the first and replaces the remembered id, so the first id has
    // to be saved before.
    adaptor.playBackgroundMusic("other.wav", true, 0.0f, 0.0f);
    const std::uint32_t second = adaptor.getBackgroundMusicId();
    settle();
    EXPECT_NE(first, second);
    EXPECT_FALSE(engine->isPlaying(first));
    EXPECT_TRUE(adaptor.isBackgroundMusicPlaying());
    // The effect group carries the music: muting it silences everything.
    engine->mute(1, true);
    settle();
    EXPECT_TRUE(AudioSignals::silent(left(2048)));
    engine->mute(1, false);

    // The 0.1 set here cannot be read back: both getters answer 0.
    adaptor.setBackgroundMusicVolume(0.1f);
    adaptor.setEffectsVolume(0.1f);
    EXPECT_EQ(adaptor.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(adaptor.getEffectsVolume(), 0.0f);
    EXPECT_FALSE(adaptor.willPlayBackgroundMusic());

    adaptor.stopBackgroundMusic();
    settle();
    EXPECT_FALSE(adaptor.isBackgroundMusicPlaying());
    // With the music stopped, a pause and a resume must not bring it back.
    adaptor.pauseBackgroundMusic();
    adaptor.resumeBackgroundMusic();
    settle();
    EXPECT_FALSE(adaptor.isBackgroundMusicPlaying());
}

TEST_F(TdSoundEngineTest, StoppingAllEffectsStopsTheMusicToo)
{
    adaptor.playBackgroundMusic("music.wav", true, 0.0f, 0.0f);
    const std::uint32_t effect = adaptor.playEffect("other.wav", true, 0.0f, 0.0f);
    settle();
    // The music sits among the effects, so this call ends both and the count of playing sounds
    // drops to 0.
    adaptor.stopAllEffects();
    settle();
    EXPECT_FALSE(adaptor.isBackgroundMusicPlaying());
    EXPECT_FALSE(engine->isPlaying(effect));
    EXPECT_EQ(engine->getPlaySoundNum(), 0);
}
