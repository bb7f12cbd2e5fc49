/*
 * Drives the audio engine from Lua through its script class and checks the outcome in Lua, in the
 * log and on the engine itself. A play returns its id at once, but controls and queries go to the
 * task thread, and answers and end events come back as calls queued for the main thread. Callbacks
 * therefore store what they hear in Lua globals, which the tests read after settle or drain has
 * run that queue.
 */
#include "client/audio/bindings/TdAudioEngineScriptClass.h"
#include "engine/script/AutoRunner.h"
#include "tests/client/audio/AudioEngineFixture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

namespace
{
class TdAudioEngineScriptTest : public AudioEngineFixture
{
protected:
    void SetUp() override
    {
        // Must precede the base SetUp, which initialises the Lua engine; the script that fetches
        // the instance below needs the class to be there.
        LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openTdAudioEngineScriptClass);
        AudioEngineFixture::SetUp();
        write("tone.wav", AudioSignals::wavTone(48000, 2));
        write("short.wav", AudioSignals::wavTone(2400, 2));
        exec("audio = TdAudioEngine.Instance()");
    }

    std::string run(const std::string& code) { return TestSupport::evalLua(lua.getState(), code); }
    // A failed ASSERT returns from this helper alone, so the test itself goes on after a script
    // error.
    void exec(const std::string& code) { ASSERT_EQ(TestSupport::runLua(lua.getState(), code), ""); }
    std::uint32_t play(const std::string& arguments)
    {
        // std::stoul throws on text that does not start with a number, such as nil, so a play
        // without a numeric answer fails the test instead of passing as id 0.
        return static_cast<std::uint32_t>(std::stoul(run("audio:play2dSound(" + arguments + ")")));
    }
};
}

TEST_F(TdAudioEngineScriptTest, TheClassOffersTheInstanceAndItsMethods)
{
    for (const char* method :
         {"play3dSound", "play2dSound", "registerSoundFinishEvent", "stopSound", "setSoundsVolume",
          "set3DMinMaxDistance", "set3DRollOffMode", "isPlaying", "pauseSound", "resumeSound", "allMute",
          "setGlobalVolume", "getSoundsVolume", "setSoundSpeed", "getGlobalVolume", "setBgmVolume", "setEffectVolume",
          "getBgmVolume", "getEffectVolume", "mute", "getMute", "getMemorySize", "getPlaySoundNum"})
    {
        SCOPED_TRACE(method);
        EXPECT_EQ(run(std::string("type(TdAudioEngine.") + method + ")"), "function");
    }
    EXPECT_EQ(run("TdAudioEngine.Instance() ~= nil"), "true");
}

TEST_F(TdAudioEngineScriptTest, ScriptsPlayByIdAndHearAnswersThroughTheirFunctions)
{
    EXPECT_EQ(run("math.type(TdAudioEngine.Instance():play2dSound('tone.wav', 1, 1))"), "integer");
    const std::string id = run("TdAudioEngine.Instance():play3dSound('tone.wav', {x = 1, y = 2, z = 3}, true, 1)");
    // The play above took id 1. As the text is 2 and not 2.0, the id also reaches Lua as an
    // integer.
    EXPECT_EQ(id, "2");
    EXPECT_EQ(run("TdAudioEngine.Instance():setEffectVolume(0.5)"), "true");
    EXPECT_EQ(run("TdAudioEngine.Instance():getEffectVolume(function(v) heard = v end)"), "true");
    EXPECT_EQ(run("TdAudioEngine.Instance():getMute(1, function(m) muted = m end)"), "true");
    settle();
    EXPECT_EQ(run("heard"), "0.5");
    EXPECT_EQ(run("muted"), "false");
    EXPECT_EQ(run("TdAudioEngine.Instance():isPlaying(2)"), "true");
    EXPECT_EQ(run("TdAudioEngine.Instance():getPlaySoundNum()"), "2");
    // The groups are 0 and 1; a play into group 7 is refused with id 0.
    EXPECT_EQ(run("TdAudioEngine.Instance():play2dSound('tone.wav', false, 7)"), "0");
}

TEST_F(TdAudioEngineScriptTest, WithoutTheEngineInstanceIsNil)
{
    ZEPH::Singleton<QUADRON::TdAudioEngine>::destroy();
    // The fixture's pointer would dangle after the destroy. The global audio was fetched before it
    // too, so the question goes to the class again.
    engine = nullptr;
    EXPECT_EQ(run("TdAudioEngine.Instance()"), "nil");
}

TEST_F(TdAudioEngineScriptTest, APlayWithoutAPathTakesNoIdAndGroupsAreTruncatedTowardZero)
{
    const std::uint32_t first = play("'tone.wav', false, 1");
    const std::uint32_t second = play("'tone.wav', false, 1");
    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first);
    for (const char* path : {"nil", "{}", "true"})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(play(std::string(path) + ", false, 1"), 0u);
        EXPECT_EQ(run(std::string("audio:play3dSound(") + path + ", {}, false, 1)"), "0");
    }
    // A number is a path by its text: nothing of that name, so its start fails later.
    const std::uint32_t numbered = play("12, false, 1");
    // The six refused plays in the loop used up no id, so this one follows second directly.
    EXPECT_EQ(numbered, second + 1);
    settle();
    EXPECT_EQ(LogCapture::countContaining(" play sound error! sound not found! 12"), 1u);
    // The two tones count; the start that found no file does not.
    EXPECT_EQ(engine->getPlaySoundNum(), 2);

    // -0.5 is group 0 (flooring would refuse it as -1), 1.9 is group 1.
    const std::uint32_t music = play("'tone.wav', true, -0.5");
    EXPECT_NE(music, 0u);
    // Truncation turns 1.9 into 1 and 0.7 into 0, so the mute shows in the answer for group 1 and
    // not in that for group 0.
    exec("audio:mute(1.9, true) audio:getMute(1, function(m) effectMuted = m end)"
         " audio:getMute(0.7, function(m) musicMuted = m end)");
    settle();
    EXPECT_EQ(run("effectMuted"), "true");
    EXPECT_EQ(run("musicMuted"), "false");
    EXPECT_EQ(LogCapture::countContaining("refused group -1, filePath:tone.wav"), 0u);
}

TEST_F(TdAudioEngineScriptTest, OnlyAWatchedChannelsEndReachesTheScriptAtALaterFrame)
{
    const std::uint32_t watched = play("'short.wav', false, 1");
    const std::uint32_t unwatched = play("'short.wav', false, 1");
    // The watch is set before anything is rendered, so the short sound cannot have ended
    // unnoticed.
    exec("audio:registerSoundFinishEvent(" + std::to_string(watched) + ")");
    settle();
    render(4800);
    // Waits without draining, so the end event is already posted but has not run when the script's
    // list is found empty below.
    ASSERT_TRUE(waitFor([&] { return released(watched) && released(unwatched); }));
    EXPECT_TRUE(scriptEvents().empty());
    drain();
    // The handler writes math.type of the id into its text, which proves an integer argument as
    // well as the right sound.
    EXPECT_EQ(scriptEvents(), std::vector<std::string>{"sound_finish_callback:integer:" + std::to_string(watched)});
    EXPECT_EQ(run("audio:isPlaying(" + std::to_string(watched) + ")"), "false");
}

TEST_F(TdAudioEngineScriptTest, ControlsFromTheScriptReachTheChannel)
{
    const std::string id = run("audio:play3dSound('tone.wav', {x = 0, y = 0, z = -3}, true, 1)");
    ASSERT_NE(id, "0");
    // The distances are given as 50 and then 5, yet the channel must report 5 as minimum and 50 as
    // maximum.
    exec("audio:pauseSound(" + id + ") audio:resumeSound(" + id + ") audio:set3DMinMaxDistance(" + id + ", 50, 5)");
    settle();
    EXPECT_EQ(run("audio:isPlaying(" + id + ")"), "true");
    // Sound in the output shows that the resume took effect after the pause.
    EXPECT_FALSE(AudioSignals::silent(left(4096)));
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    engine->getAudioSystem()->channelGet3DMinMaxDistance(engine->channelOf(static_cast<std::uint32_t>(std::stoul(id))),
                                                         minDistance, maxDistance);
    EXPECT_EQ(minDistance, 5.0f);
    EXPECT_EQ(maxDistance, 50.0f);
}

TEST_F(TdAudioEngineScriptTest, GettersAnswerAtALaterFrameAndAGroupOutsideTheTwoIsLeftAlone)
{
    exec("audio:setBgmVolume(0.5) audio:getBgmVolume(function(v) bgm = v end)"
         " audio:setGlobalVolume(0.25) audio:getGlobalVolume(function(v) global = v end)"
         " audio:mute(5, true) audio:getMute(5, function(m) outside = m end)"
         " audio:getMute(0, function(m) bgmMuted = m end)");
    EXPECT_EQ(run("bgm"), "nil");
    EXPECT_EQ(run("outside"), "nil");
    // Gives the task thread time to answer while nothing runs the main thread's queue: bgm must
    // stay nil, since callbacks may run only there.
    letUpdatesRun();
    EXPECT_EQ(run("bgm"), "nil");
    settle();
    EXPECT_EQ(run("bgm"), "0.5");
    EXPECT_EQ(run("global"), "0.25");
    // The mute of group 5 had no effect, but its query still calls back, with false; a script
    // waiting for an answer is not left hanging.
    EXPECT_EQ(run("outside"), "false");
    EXPECT_EQ(run("bgmMuted"), "false");
}

TEST_F(TdAudioEngineScriptTest, ACallbackThatIsNoFunctionIsLoggedAndItsReferenceReleased)
{
    // The finalizer sets collected when the table is freed, so the garbage collector itself
    // reveals whether a reference is still held. Clearing the local leaves the one taken by
    // getEffectVolume.
    exec("collected = false"
         " local kept = setmetatable({}, {__gc = function() collected = true end})"
         " audio:getEffectVolume(kept) audio:getBgmVolume(5) kept = nil collectgarbage() collectgarbage()");
    // Held by its reference until its one call.
    EXPECT_EQ(run("collected"), "false");
    settle();
    // The getters accept a number or a table without complaint; the error appears when the answer
    // is delivered, once for each callback.
    EXPECT_EQ(LogCapture::countContaining("attempt to call a number value"), 1u);
    EXPECT_EQ(LogCapture::countContaining("attempt to call a table value"), 1u);
    exec("collectgarbage() collectgarbage()");
    EXPECT_EQ(run("collected"), "true");
    // The two failed callbacks must not stop later calls from the script.
    EXPECT_EQ(run("audio:play2dSound('tone.wav', false, 1) ~= 0"), "true");
}

TEST_F(TdAudioEngineScriptTest, ScriptsPlayOnlySoundsInsideTheResourceFolders)
{
    // A sound beside the game folder, which the engine alone would open and play.
    folder.write("elsewhere/private.wav", AudioSignals::wavTone(48000, 2));
    const std::string outside = folder.path() + "/elsewhere/private.wav";
    // The same file is named once by its absolute path and once by climbing out of the game
    // folder, as both forms must be refused.
    for (const std::string& path : {outside, std::string("../elsewhere/private.wav")})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(play("'" + path + "', false, 1"), 0u);
        EXPECT_EQ(run("audio:play3dSound('" + path + "', {x = 0, y = 0, z = 0}, false, 1)"), "0");
        // One refusal from play2dSound and one from play3dSound. The text before the path pins its
        // start, so the absolute path's messages are not counted for the relative one.
        EXPECT_EQ(LogCapture::countContaining("Refused path outside the resource folders from script: " + path), 2u);
    }
    settle();
    EXPECT_EQ(engine->getPlaySoundNum(), 0);
    // A file inside the folder still plays, so the refusals above came from the paths and not from
    // a broken engine.
    EXPECT_NE(play("'tone.wav', false, 1"), 0u);
}
