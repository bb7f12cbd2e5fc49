#include "client/audio/ObjectSoundList.h"
#include "tests/client/audio/AudioEngineFixture.h"

#include <gtest/gtest.h>

namespace
{
class ObjectSoundLists : public AudioEngineFixture
{
protected:
    void SetUp() override
    {
        AudioEngineFixture::SetUp();
        write("tone.wav", AudioSignals::wavTone(4 * 48000, 2, 300.0));
        write("short.wav", AudioSignals::wavTone(2400, 2));
    }
};

TEST_F(ObjectSoundLists, SoundsAreRememberedUntilTheyEndOrStopAndNothingPlaysAtTheInvalidPosition)
{
    QUADRON::ObjectSoundList sounds;
    EXPECT_EQ(sounds.play("tone.wav", ZEPH::Vector3::INVALID, true), 0u);
    EXPECT_TRUE(sounds.getSoundIds().empty());

    const std::uint32_t looping = sounds.play("tone.wav", ZEPH::Vector3(0.0f, 0.0f, -3.0f), true);
    const std::uint32_t once = sounds.play2d("short.wav", false);
    ASSERT_NE(looping, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_EQ(sounds.getSoundIds(), (std::vector<std::uint32_t>{looping, once}));
    sounds.updatePosition(ZEPH::Vector3::INVALID);
    EXPECT_EQ(sounds.getSoundIds().size(), 2u);

    // The short sound ends and its id is freed; the next move forgets it.
    ASSERT_TRUE(waitFor([&] {
        render(2048);
        drain();
        sounds.updatePosition(ZEPH::Vector3(3.0f, 0.0f, 0.0f));
        return sounds.getSoundIds().size() == 1;
    }));
    EXPECT_EQ(sounds.getSoundIds().front(), looping);
    EXPECT_TRUE(engine->isPlaying(looping));

    sounds.stopAll();
    EXPECT_TRUE(sounds.getSoundIds().empty());
    ASSERT_TRUE(waitFor([&] {
        drain();
        return !engine->isPlaying(looping);
    }));
}
}
