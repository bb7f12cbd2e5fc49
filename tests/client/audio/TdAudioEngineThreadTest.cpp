#include "client/audio/TdAudioEngine.h"
#include "tests/client/audio/AudioEngineFixture.h"

#include <gtest/gtest.h>

namespace
{
// Only the null back end beside the loopback device: OpenAL Soft then starts no sound server's
// client threads, whose uninstrumented code ThreadSanitizer cannot follow.
const bool kAudioNullDriverOnly = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

class TdAudioEngineThreadTest : public AudioEngineFixture
{
};
}

// The main thread plays, queries and mixes while the task thread starts, updates and ends the
// channels: every sound ends once, with its finish event, and every id is given back.
TEST_F(TdAudioEngineThreadTest, PlaysAndQueriesOnTheMainThreadMeetTheTaskThreadsUpdates)
{
    ASSERT_TRUE(kAudioNullDriverOnly);
    write("blip.wav", AudioSignals::wavTone(1200, 2));
    std::vector<std::uint32_t> ids;
    for (int round = 0; round < 40; ++round)
    {
        const std::uint32_t id = round % 2 == 0
                                     ? engine->play2dSound("blip.wav", false, 1)
                                     : engine->play3dSound("blip.wav", ZEPH::Vector3{1.0f, 0.0f, 0.0f}, false, 1);
        ASSERT_NE(id, 0u);
        engine->registerSoundFinishEvent(id);
        ids.push_back(id);
        for (const std::uint32_t known : ids)
        {
            engine->isPlaying(known);
            engine->getSoundsVolume(known);
            engine->setSound3DPosition(known, ZEPH::Vector3{2.0f, 0.0f, 0.0f});
        }
        engine->getMemorySize();
        render(256);
        drain();
    }
    // The task thread posts a finish event before it gives the id back, so the last ids may
    // come free a moment after the last event has run.
    const auto allFree = [&] {
        for (const std::uint32_t id : ids)
            if (engine->setSound3DPosition(id, ZEPH::Vector3{}))
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor([&] {
        render(256);
        drain();
        return scriptEvents().size() >= ids.size() && engine->getPlaySoundNum() == 0 && allFree();
    }));
    EXPECT_EQ(scriptEvents().size(), ids.size());
}
