/*
 * Tests the list of sound ids that an object keeps for the sounds it started: when an id is
 * entered, when it is dropped and what stopAll leaves behind. Sounds end and are freed on the
 * engine's task thread, so the tests render, drain the main thread's calls and poll until the
 * expected state appears. Each fixture test has a new engine that counts ids up from 1, which lets
 * the tests predict them.
 */
#include "client/audio/ObjectSoundList.h"
#include "tests/client/audio/AudioEngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Reaches the engine's protected id counter, so that it gives an id again.
class SoundIdCounter : public QUADRON::TdAudioEngine
{
public:
    // Naming the method through the derived class satisfies the protected access rule, while the
    // pointer still has the base's type and so can be applied to an engine that is no
    // SoundIdCounter.
    static void setLast(QUADRON::TdAudioEngine& engine, std::uint32_t id)
    {
        (engine.*(&SoundIdCounter::setLastSoundId))(id);
    }
};

class ObjectSoundLists : public AudioEngineFixture
{
protected:
    void SetUp() override
    {
        AudioEngineFixture::SetUp();
        write("tone.wav", AudioSignals::wavTone(4 * 48000, 2, 300.0));
        write("short.wav", AudioSignals::wavTone(2400, 2));
    }

    // Renders until the engine no longer knows the id: its sound ended.
    void waitForEnd(std::uint32_t id)
    {
        // A refused position is the sign that the id is unknown. A live 3D sound would be moved to
        // the origin by this probe; the tests use it for 2D sounds.
        ASSERT_TRUE(waitFor([&] {
            render(2048);
            drain();
            return !engine->setSound3DPosition(id, ZEPH::Vector3::ZERO);
        }));
    }

    static std::vector<std::uint32_t> ids(std::initializer_list<std::uint32_t> list) { return list; }
};

TEST_F(ObjectSoundLists, EndedSoundsAreForgottenAtTheNextMoveEveryEntryOfThem)
{
    QUADRON::ObjectSoundList sounds;
    const std::uint32_t once = sounds.play2D("short.wav", false);
    const std::uint32_t looping = sounds.play("tone.wav", ZEPH::Vector3(0.0f, 0.0f, -3.0f), true);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looping, 0u);
    EXPECT_EQ(sounds.getSoundIds(), ids({once, looping}));
    waitForEnd(once);
    // The engine gives the ended id again, to a sound that ends too.
    SoundIdCounter::setLast(*engine, once - 1);
    ASSERT_EQ(sounds.play2D("short.wav", false), once);
    EXPECT_EQ(sounds.getSoundIds(), ids({once, looping, once}));
    sounds.updatePosition(ZEPH::Vector3(3.0f, 0.0f, 0.0f));
    // The second sound with this id is still known to the engine, so the move keeps the stale
    // entry along with the new one.
    EXPECT_EQ(sounds.getSoundIds().size(), 3u);
    waitForEnd(once);
    sounds.updatePosition(ZEPH::Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(sounds.getSoundIds(), ids({looping}));
    EXPECT_TRUE(engine->isPlaying(looping));
}

TEST_F(ObjectSoundLists, NothingPlaysOrMovesAtAPositionNotSet)
{
    // The largest finite float marks a component as missing, as does NaN in these cases. One
    // ordinary component is enough for a set position: (largest, 0, 0) counts, (NaN, largest, NaN)
    // does not.
    const float largest = 3.4028235e38f;
    struct Case
    {
        ZEPH::Vector3 position;
        bool set;
    } cases[] = {
        {ZEPH::Vector3(largest, largest, largest), false},
        {ZEPH::Vector3(std::nanf(""), largest, std::nanf("")), false},
        {ZEPH::Vector3(largest, 0.0f, 0.0f), true},
        {ZEPH::Vector3(std::nanf(""), std::nanf(""), 1.0f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QUADRON::ObjectSoundList::isPositionSet(c.position), c.set);

    QUADRON::ObjectSoundList sounds;
    // Unlike a start that the engine answers with 0, this one leaves no entry in the list.
    EXPECT_EQ(sounds.play("tone.wav", ZEPH::Vector3(largest, largest, largest), true), 0u);
    EXPECT_TRUE(sounds.getSoundIds().empty());
    const std::uint32_t started = sounds.play("tone.wav", ZEPH::Vector3(largest, 0.0f, 0.0f), true);
    ASSERT_NE(started, 0u);
    EXPECT_EQ(sounds.getSoundIds(), ids({started}));
    ASSERT_TRUE(waitFor([&] {
        render(256);
        drain();
        return engine->isPlaying(started);
    }));
}

TEST_F(ObjectSoundLists, StopAllStopsTheSoundsItStartedAndKeepsTheList)
{
    // These take ids 1 to 6, so the sound below gets 7, and they must play on after the other
    // list's stopAll.
    QUADRON::ObjectSoundList others;
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(others.play2D("tone.wav", true), 0u);
    QUADRON::ObjectSoundList sounds;
    // No path: the engine answers 0, once for each call.
    EXPECT_EQ(sounds.play2D("", false), 0u);
    EXPECT_EQ(sounds.play2D("tone.wav", true), 7u);
    EXPECT_EQ(sounds.play2D("", false), 0u);
    EXPECT_EQ(sounds.getSoundIds(), ids({0, 7, 0}));
    settle();
    ASSERT_TRUE(engine->isPlaying(7));

    sounds.stopAll();
    EXPECT_EQ(sounds.getSoundIds(), ids({0, 7, 0}));
    ASSERT_TRUE(waitFor([&] {
        drain();
        return !engine->isPlaying(7);
    }));
    for (const std::uint32_t id : others.getSoundIds())
        EXPECT_TRUE(engine->isPlaying(id)) << id;
    // The zeros stay; the stopped id goes once the engine freed it.
    EXPECT_TRUE(waitFor([&] {
        drain();
        sounds.updatePosition(ZEPH::Vector3::ZERO);
        return sounds.getSoundIds() == ids({0, 0});
    }));
}

TEST(ObjectSoundList, WithoutAnEngineEachStartAddsAZero)
{
    // A plain TEST without the fixture, so no engine is created and the calls below must cope with
    // a null instance.
    ASSERT_EQ(QUADRON::TdAudioEngine::Instance(), nullptr);
    QUADRON::ObjectSoundList sounds;
    EXPECT_EQ(sounds.play2D("tone.wav", false), 0u);
    EXPECT_EQ(sounds.play("tone.wav", ZEPH::Vector3::ZERO, false), 0u);
    sounds.updatePosition(ZEPH::Vector3::ZERO);
    sounds.stopAll();
    EXPECT_EQ(sounds.getSoundIds(), std::vector<std::uint32_t>(2, 0u));
}
}
