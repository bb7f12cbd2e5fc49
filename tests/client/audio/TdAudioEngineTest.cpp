/*
 * Plays short generated tones through a sound engine and checks the rendered samples, the channel
 * state and the script events that result. A call such as play2dSound answers on the main thread
 * with an id, while the channel itself starts on the engine's task thread, so the tests wait with
 * settle() before they look at a channel. Finish events travel the other way: the task thread
 * posts them, and they reach the script when the main thread drains. Sounds belong to group 0 or
 * 1, and an id of 0 means that nothing was played.
 */
#include "client/audio/TdAudioEngine.h"
#include "tests/client/audio/AudioEngineFixture.h"

#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <thread>

using QUADRON::TdAudioEngine;

namespace
{
// No back end of this name exists: the default device cannot open in this process.
const bool kAudioNoDriver = setenv("ALSOFT_DRIVERS", "pelorin-no-such-driver", 1) == 0;

// Makes setLastSoundId callable, so that a test can put the id counter next to the 32-bit limit
// instead of allocating four billion ids.
class AudioIdProbe : public TdAudioEngine
{
public:
    AudioIdProbe() : TdAudioEngine(Platform::AudioSystem::Device::Loopback) {}
    using TdAudioEngine::setLastSoundId;
};

class TdAudioEngineTest : public AudioEngineFixture
{
protected:
    void SetUp() override
    {
        AudioEngineFixture::SetUp();
        // 192000 frames at 48 kHz are 4 s, a length the position test relies on: 2 s lies inside
        // the sound and 4 s is its very end.
        write("tone.wav", AudioSignals::wavTone(4 * 48000, 2, 300.0));
        // 2400 frames are 50 ms, so a render of 4800 frames runs well past the end.
        write("short.wav", AudioSignals::wavTone(2400, 2));
    }

    // Gives direct access to the channels' state; valid only while the engine lives and has an
    // audio system.
    Platform::AudioSystem& library() { return *engine->getAudioSystem(); }
};
}

TEST_F(TdAudioEngineTest, SoundIdsStartAtOneWrapPastTheLargestAndSkipThoseInUse)
{
    AudioIdProbe probe;
    // Zero is the answer for a refused play, so the first id is 1. Allocating it is enough to hold
    // it, without any sound being played.
    EXPECT_EQ(probe.allocateChannelId(), 1u);
    // The next id is the last value plus one, 0xFFFFFFFF; the one after wraps, passes over 0 and
    // the held 1, and lands on 2.
    probe.setLastSoundId(0xFFFFFFFEu);
    EXPECT_EQ(probe.allocateChannelId(), 0xFFFFFFFFu);
    // 1 is still in use.
    EXPECT_EQ(probe.allocateChannelId(), 2u);

    AudioIdProbe fresh;
    fresh.setLastSoundId(0xFFFFFFFFu);
    EXPECT_EQ(fresh.allocateChannelId(), 1u);
}

TEST_F(TdAudioEngineTest, AJobRunOnTheTaskThreadRunsThereAfterTheRequestsBeforeIt)
{
    // The start is a request to the task thread, so the job below finds a channel only if that
    // request was carried out first.
    const std::uint32_t id = engine->play2dSound("tone.wav", true, 1);
    ASSERT_NE(id, 0u);
    std::promise<std::pair<std::thread::id, bool>> ran;
    ASSERT_TRUE(engine->runOnTaskThread([&] {
        ran.set_value({std::this_thread::get_id(), engine->channelOf(id) != Platform::AudioChannel()});
    }));
    const auto [thread, started] = ran.get_future().get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_TRUE(started);
}

// The trim takes 50 ms off both ends of a looping mp3: 3000 ms becomes 50 to 2950. The 4800-frame
// blip lasts 100 ms, exactly what the trim would take, so it keeps its full range of 0 to 100.
TEST_F(TdAudioEngineTest, OnlyALoopingMp3LongerThanItsTrimHasItsLoopPointsTrimmed)
{
    write("loop.mp3", AudioSignals::mp3Tone(3 * 48000, 1));
    write("loop.wav", AudioSignals::wavTone(3 * 48000, 1));
    write("blip.mp3", AudioSignals::mp3Tone(4800, 1));
    struct Case
    {
        const char* file;
        bool loop;
        std::uint32_t start;
        std::uint32_t end;
    } cases[] = {
        {"loop.mp3", true, 50, 2950},
        {"loop.wav", true, 0, 3000},
        {"loop.mp3", false, 0, 3000},
        {"blip.mp3", true, 0, 100},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.file) + (test.loop ? " looping" : " once"));
        const std::uint32_t id = engine->play2dSound(test.file, test.loop, 1);
        settle();
        // No case expects 1, so a value the call left unwritten fails the checks.
        std::uint32_t start = 1;
        std::uint32_t end = 1;
        ASSERT_EQ(library().channelGetLoopPoints(engine->channelOf(id), start, Platform::AudioTimeUnitMilliseconds,
                                                 end, Platform::AudioTimeUnitMilliseconds),
                  Platform::AudioOk);
        EXPECT_EQ(start, test.start);
        EXPECT_EQ(end, test.end);
        engine->stopSound(id);
    }
}

TEST_F(TdAudioEngineTest, RollOffModeAndDistancesReachTheChannel)
{
    const std::uint32_t id = engine->play3dSound("tone.wav", ZEPH::Vector3{0.0f, 0.0f, -3.0f}, true, 1);
    engine->set3DRollOffMode(id, 0x00400000);
    // The larger distance is passed first; the channel is expected to get the pair in order, 5 as
    // the minimum and 50 as the maximum.
    engine->set3DMinMaxDistance(id, 50.0f, 5.0f);
    settle();
    const Platform::AudioChannel channel = engine->channelOf(id);
    std::uint32_t mode = 0;
    library().channelGetMode(channel, mode);
    EXPECT_EQ(mode, Platform::AudioMode::ThreeD | Platform::AudioMode::LoopNormal | 0x00400000u);
    // The new mode replaces the old one: if the bits were merely added, the masked value below
    // would be 0x00600000.
    engine->set3DRollOffMode(id, 0x00200000);
    settle();
    library().channelGetMode(channel, mode);
    EXPECT_EQ(mode & Platform::AudioMode::RollOffMask, 0x00200000u);
    // Only the roll-off bits are the call's: the loop and 3D bits stay as the play set them.
    engine->set3DRollOffMode(id, -1);
    settle();
    library().channelGetMode(channel, mode);
    // All bits are set in -1, but what gets through is cut down to RollOffMask, so no other mode
    // flag is switched on.
    EXPECT_EQ(mode, Platform::AudioMode::ThreeD | Platform::AudioMode::LoopNormal | Platform::AudioMode::RollOffMask);
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    library().channelGet3DMinMaxDistance(channel, minDistance, maxDistance);
    EXPECT_EQ(minDistance, 5.0f);
    EXPECT_EQ(maxDistance, 50.0f);
}

TEST_F(TdAudioEngineTest, SpeedMultipliesTheBaseFrequencyAndPauseKeepsTheSoundPlaying)
{
    const std::uint32_t id = engine->play2dSound("tone.wav", true, 1);
    settle();
    const int normal = AudioSignals::zeroCrossings(left(9600));
    // The two calls show that speeds do not compound: the result is 2 x 48000 = 96000 Hz, where
    // multiplying them together would give 288000.
    engine->setSoundSpeed(id, 3.0f);
    engine->setSoundSpeed(id, 2.0f);
    settle();
    render(4096);
    EXPECT_NEAR(AudioSignals::zeroCrossings(left(9600)), 2 * normal, 2);
    float frequency = 0.0f;
    library().channelGetFrequency(engine->channelOf(id), frequency);
    EXPECT_EQ(frequency, 96000.0f);

    engine->pauseSound(id);
    settle();
    EXPECT_TRUE(AudioSignals::silent(left(4096)));
    // A paused sound still holds its id, so it counts as playing.
    EXPECT_TRUE(engine->isPlaying(id));
    engine->resumeSound(id);
    settle();
    EXPECT_FALSE(AudioSignals::silent(left(4096)));

    engine->setSoundsVolume(id, 0.25f);
    settle();
    EXPECT_EQ(engine->getSoundsVolume(id), 0.25f);
    // No sound has this id, and the queries answer 0 and false for it rather than fail.
    EXPECT_EQ(engine->getSoundsVolume(id + 100), 0.0f);
    EXPECT_FALSE(engine->isPlaying(id + 100));
}

TEST_F(TdAudioEngineTest, APositionBeforeTheStartPlaysFromItAndOnePastAnyLengthEndsTheSound)
{
    // A script's seconds: 4294968 s are 704 ms past 32-bit milliseconds, which once wrapped
    // into the sound.
    const struct
    {
        // Negative seconds are taken as the start. 4 s equals the length of tone.wav and so
        // already counts as past the end. The largest value, times 1000, needs far more than 32
        // bits.
        std::int32_t seconds;
        bool heard;
    } cases[] = {{-5, true}, {2, true}, {4, false}, {4294968, false}, {std::numeric_limits<std::int32_t>::max(), false}};
    for (const auto& c : cases)
    {
        const std::uint32_t id = engine->play2dSound("tone.wav", false, 1);
        settle();
        // True says that the request was taken, not that the position lies within the sound: it is
        // expected for the positions past the end too.
        ASSERT_TRUE(engine->setPosition(id, c.seconds));
        settle();
        EXPECT_EQ(!AudioSignals::silent(left(2400)), c.heard) << c.seconds << " s";
        engine->stopSound(id);
        settle();
    }
}

TEST_F(TdAudioEngineTest, WithTheAudioUpdateSwitchOffAllIsMutedAndNoSoundEnds)
{
    const std::uint32_t id = engine->play2dSound("short.wav", false, 1);
    const std::uint32_t music = engine->play2dSound("tone.wav", true, 0);
    engine->registerSoundFinishEvent(id);
    settle();
    setAudioUpdate(false);
    ASSERT_TRUE(waitFor([&] { return settle(); })) << "an update has muted the groups";
    // 9600 frames are four times the length of short.wav, so its end would go by during the mute.
    EXPECT_TRUE(AudioSignals::silent(left(9600)));
    // Gives the engine time to report an end; without this the empty event list would prove
    // nothing.
    letUpdatesRun();
    drain();
    EXPECT_TRUE(scriptEvents().empty());
    EXPECT_TRUE(engine->isPlaying(id));

    setAudioUpdate(true);
    ASSERT_TRUE(waitFor([&] {
        drain();
        return !scriptEvents().empty();
    }));
    EXPECT_EQ(scriptEvents(), std::vector<std::string>{"sound_finish_callback:integer:" + std::to_string(id)});
    EXPECT_FALSE(AudioSignals::silent(left(4096)));
    EXPECT_TRUE(engine->isPlaying(music));
}

TEST_F(TdAudioEngineTest, ADeferredPlayAnswersAtOnceAndStartsWhenItsFileArrives)
{
    // Downloads land in the resource cache under the names of the game's resource list.
    files->loadResourcesMD5("late.wav=late-object\r\nnever.wav=never-object\r\n", true);
    downloads.accepting = true;
    const std::uint32_t late = engine->play2dSound("late.wav", false, 1);
    const std::uint32_t cancelled = engine->play2dSound("never.wav", false, 1);
    ASSERT_NE(late, 0u);
    ASSERT_NE(cancelled, 0u);
    EXPECT_TRUE(engine->registerSoundFinishEvent(late));
    engine->stopSound(cancelled);
    settle();
    EXPECT_FALSE(engine->isPlaying(late));
    EXPECT_EQ(engine->getPlaySoundNum(), 0);

    folder.write("cache/late-object", AudioSignals::wavTone(2400, 2));
    folder.write("cache/never-object", AudioSignals::wavTone(2400, 2));
    engine->onDownloaded(true);
    settle();
    // Still downloading as far as the service knows.
    EXPECT_FALSE(engine->isPlaying(late));

    // A play starts only when both agree: the file has left the service's list and onDownloaded
    // reports success.
    downloads.downloading.clear();
    // A failed download starts nothing, though the play keeps waiting: the next successful notice
    // starts it.
    engine->onDownloaded(false);
    settle();
    EXPECT_FALSE(engine->isPlaying(late));
    engine->onDownloaded(true);
    settle();
    EXPECT_TRUE(engine->isPlaying(late));
    EXPECT_FALSE(engine->isPlaying(cancelled));
    EXPECT_FALSE(engine->setSound3DPosition(cancelled, ZEPH::Vector3{}));
    EXPECT_EQ(engine->getPlaySoundNum(), 1);

    render(4800);
    ASSERT_TRUE(waitFor([&] {
        drain();
        return !scriptEvents().empty();
    }));
    EXPECT_EQ(scriptEvents(), std::vector<std::string>{"sound_finish_callback:integer:" + std::to_string(late)});
    // The count drops just after the event is posted.
    EXPECT_TRUE(waitFor([&] { return engine->getPlaySoundNum() == 0; }));
}

TEST_F(TdAudioEngineTest, AStopWinsOverTheDeferredPlayItFollowsWhenTheFileArrivesInTheSameFrame)
{
    struct Case
    {
        const char* name;
        bool stopBeforeArrival;
    };
    const Case cases[] = {{"stop-first", true}, {"arrival-first", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The names differ per case, since a file left in the cache by the first case would let
        // the second play start without waiting.
        const ZEPH::String file = ZEPH::String(c.name) + ".wav";
        const std::string object = std::string(c.name) + "-object";
        files->loadResourcesMD5(file + "=" + object.c_str() + "\r\n", true);
        downloads.accepting = true;
        // Looping, so that the sound can end only through the stop and not by its 50 ms running
        // out.
        const std::uint32_t id = engine->play2dSound(file, true, 1);
        ASSERT_NE(id, 0u);
        folder.write("cache/" + object, AudioSignals::wavTone(2400, 2));
        downloads.downloading.clear();

        // The task thread waits until the frame's main-thread work is done, as a busy one would.
        std::promise<void> frameDone;
        // Holds the task thread so that the stop and the start both queue up behind this job. The
        // lambda keeps a shared_future, which can be copied, unlike a plain future. Nothing may
        // wait for the task thread until frameDone is set, or both threads would wait for each
        // other.
        ASSERT_TRUE(engine->runOnTaskThread([done = frameDone.get_future().share()] { done.wait(); }));
        if (c.stopBeforeArrival)
        {
            EXPECT_TRUE(engine->stopSound(id));
            engine->onDownloaded(true);
        }
        else
        {
            engine->onDownloaded(true);
            EXPECT_TRUE(engine->stopSound(id));
        }
        frameDone.set_value();
        settle();
        ASSERT_FALSE(engine->isPlaying(id));
        ASSERT_TRUE(waitFor([&] { return released(id); }));
        EXPECT_EQ(engine->getPlaySoundNum(), 0);
        // Its id is free again.
        EXPECT_FALSE(engine->setSound3DPosition(id, ZEPH::Vector3{}));
    }
}

TEST_F(TdAudioEngineTest, TheFinishEventReachesTheScriptOnlyWhenTheMainThreadDrains)
{
    const std::uint32_t id = engine->play3dSound("short.wav", ZEPH::Vector3{1.0f, 0.0f, 0.0f}, false, 1);
    // No event is registered for this one, so two sounds end but one event is expected.
    const std::uint32_t silentEnd = engine->play2dSound("short.wav", false, 1);
    engine->registerSoundFinishEvent(id);
    settle();
    EXPECT_TRUE(engine->setSound3DPosition(id, ZEPH::Vector3{2.0f, 0.0f, 0.0f}));
    render(4800);
    // Waits for the task thread's part without draining, so the event has been posted but has not
    // yet run.
    ASSERT_TRUE(waitFor([&] { return released(id) && released(silentEnd); }));
    EXPECT_TRUE(scriptEvents().empty());
    drain();
    EXPECT_EQ(scriptEvents(), std::vector<std::string>{"sound_finish_callback:integer:" + std::to_string(id)});
    // Both ids are free again.
    EXPECT_FALSE(engine->setSound3DPosition(id, ZEPH::Vector3{}));
    EXPECT_FALSE(engine->setSound3DPosition(silentEnd, ZEPH::Vector3{}));
}

TEST_F(TdAudioEngineTest, AMissingAndAnUndecodableFileLogTheirTextAndFreeTheirIds)
{
    write("bad.wav", "RIFF but not a wave at all");
    const std::uint32_t missing = engine->play2dSound("missing.wav", false, 1);
    const std::uint32_t bad = engine->play2dSound("bad.wav", false, 1);
    EXPECT_NE(missing, 0u);
    EXPECT_NE(bad, 0u);
    settle();
    EXPECT_EQ(LogCapture::countContaining(" play sound error! sound not found! missing.wav"), 1u);
    EXPECT_EQ(LogCapture::countContaining("Audio file 'bad.wav' create error.code = "), 1u);
    EXPECT_EQ(LogCapture::countContaining("sound not found! bad.wav"), 0u);
    EXPECT_FALSE(engine->setSound3DPosition(missing, ZEPH::Vector3{}));
    EXPECT_FALSE(engine->setSound3DPosition(bad, ZEPH::Vector3{}));
}

TEST_F(TdAudioEngineTest, StoppingEverySoundGivesTheirIdsUpWithoutFinishEvents)
{
    const std::uint32_t looping = engine->play3dSound("tone.wav", ZEPH::Vector3{1.0f, 0.0f, 0.0f}, true, 0);
    const std::uint32_t effect = engine->play2dSound("short.wav", false, 1);
    engine->registerSoundFinishEvent(looping);
    engine->registerSoundFinishEvent(effect);
    settle();
    ASSERT_TRUE(engine->setSound3DPosition(looping, ZEPH::Vector3{}));
    EXPECT_TRUE(engine->stopAllSounds());
    settle();
    // Long enough for short.wav to have ended by itself, had the stop missed it.
    render(4800);
    settle();
    EXPECT_TRUE(scriptEvents().empty());
    EXPECT_EQ(engine->getPlaySoundNum(), 0);
    // A sound node learns from this that its sound has gone.
    EXPECT_FALSE(engine->setSound3DPosition(looping, ZEPH::Vector3{}));
    EXPECT_FALSE(engine->setSound3DPosition(effect, ZEPH::Vector3{}));
}

TEST_F(TdAudioEngineTest, DestroyingTheEngineStopsEverythingWithoutFinishEvents)
{
    const std::uint32_t looping = engine->play2dSound("tone.wav", true, 0);
    const std::uint32_t effect = engine->play2dSound("tone.wav", false, 1);
    downloads.accepting = true;
    const std::uint32_t waiting = engine->play2dSound("coming.wav", false, 1);
    engine->registerSoundFinishEvent(looping);
    engine->registerSoundFinishEvent(effect);
    engine->registerSoundFinishEvent(waiting);
    settle();
    render(2048);
    // Taken while the engine lives; after destroy() the pointer serves for comparison alone and
    // must not be followed.
    ZEPH::ResourceDownload* const listener = engine;
    ZEPH::Singleton<TdAudioEngine>::destroy();
    engine = nullptr;
    drain();
    EXPECT_TRUE(scriptEvents().empty());
    // Its download request went with it.
    EXPECT_EQ(downloads.withdrawn, std::vector<ZEPH::ResourceDownload*>{listener});
    EXPECT_EQ(LogCapture::countContaining("Impossible to run this code!!!"), 0u);
}

TEST_F(TdAudioEngineTest, DebugSoundDecidesThePlayLogAndAThirdGroupIsRefused)
{
    write("debug.wav", AudioSignals::wavTone(2400, 2));
    engine->play2dSound("debug.wav", false, 1);
    EXPECT_EQ(LogCapture::countContaining("debug.wav"), 0u);
    ZEPH::GlobalProperty::Instance()->setBoolProperty("DebugSound", true);
    const std::uint32_t logged = engine->play2dSound("debug.wav", true, 0);
    EXPECT_EQ(LogCapture::countContaining("debug.wav"), 1u);
    EXPECT_EQ(LogCapture::countContaining("TdAudioEngine playSound nSoundId:" + std::to_string(logged) +
                                          " filePath:debug.wav isLoop:1 is3D:0"),
              1u);

    for (const int group : {2, -1})
    {
        SCOPED_TRACE(group);
        EXPECT_EQ(engine->play2dSound("grouped.wav", false, group), 0u);
        EXPECT_EQ(engine->play3dSound("grouped.wav", ZEPH::Vector3{}, false, group), 0u);
    }
    EXPECT_EQ(LogCapture::countContaining("TdAudioEngine playSound refused group 2, filePath:grouped.wav"), 2u);
    EXPECT_EQ(engine->play2dSound("", false, 1), 0u);
}

TEST_F(TdAudioEngineTest, GroupVolumesAndMutesAnswerOnTheMainThread)
{
    const std::uint32_t id = engine->play2dSound("tone.wav", true, 1);
    engine->setBgmVolume(0.25f);
    engine->setEffectVolume(0.5f);
    float bgm = -1.0f;
    float effect = -1.0f;
    float global = -1.0f;
    // Both flags start at the opposite of what is expected, and the volumes at -1, so a query that
    // is not answered fails its check.
    bool effectMuted = false;
    bool outside = true;
    engine->getBgmVolume([&](float value) { bgm = value; });
    engine->getEffectVolume([&](float value) { effect = value; });
    engine->getGlobalVolume([&](float value) { global = value; });
    engine->mute(1, true);
    engine->mute(5, true);
    engine->getMute(1, [&](bool value) { effectMuted = value; });
    // Group 5 does not exist: its mute changes nothing, and its query still answers, with false.
    engine->getMute(5, [&](bool value) { outside = value; });
    settle();
    EXPECT_EQ(bgm, 0.25f);
    EXPECT_EQ(effect, 0.5f);
    EXPECT_EQ(global, 0.5f);
    EXPECT_TRUE(effectMuted);
    EXPECT_FALSE(outside);
    EXPECT_TRUE(AudioSignals::silent(left(2048)));
    engine->mute(1, false);
    settle();
    const double half = AudioSignals::rms(left(4096), 1024);
    // The global volume was read as 0.5 above, so 1.0 doubles the level. The tolerance is 2% of
    // the level before, or 1% of the new one.
    engine->setGlobalVolume(1.0f);
    settle();
    EXPECT_NEAR(AudioSignals::rms(left(4096), 1024), 2 * half, half * 0.02);
    EXPECT_TRUE(engine->isPlaying(id));
    EXPECT_GT(engine->getMemorySize(), 0);
}

TEST_F(TdAudioEngineTest, WithoutADeviceThereIsNoSystemAndEveryPlayAnswersZero)
{
    ASSERT_TRUE(kAudioNoDriver);
    TdAudioEngine silent(Platform::AudioSystem::Device::Default);
    EXPECT_FALSE(silent.hasSystem());
    EXPECT_EQ(silent.play2dSound("tone.wav", false, 1), 0u);
    EXPECT_EQ(silent.play3dSound("tone.wav", ZEPH::Vector3{}, true, 0), 0u);
    EXPECT_FALSE(silent.isPlaying(1));
    EXPECT_EQ(silent.getMemorySize(), 0);
    bool answered = false;
    float volume = -1.0f;
    // Even without a system the query is accepted, and its callback runs from drain() with a
    // volume of 0.
    EXPECT_TRUE(silent.getBgmVolume([&](float value) {
        answered = true;
        volume = value;
    }));
    ASSERT_TRUE(waitFor([&] {
        drain();
        return answered;
    }));
    EXPECT_EQ(volume, 0.0f);
}
