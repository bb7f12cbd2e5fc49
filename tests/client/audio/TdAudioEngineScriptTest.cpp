#include "client/audio/bindings/TdAudioEngineScriptClass.h"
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
        QUADRON::registerTdAudioEngineScriptClass();
        AudioEngineFixture::SetUp();
        write("tone.wav", AudioSignals::wavTone(48000, 2));
    }

    std::string run(const std::string& code) { return TestSupport::evalLua(lua.getState(), code); }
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
    EXPECT_EQ(id, "2");
    EXPECT_EQ(run("TdAudioEngine.Instance():setEffectVolume(0.5)"), "true");
    EXPECT_EQ(run("TdAudioEngine.Instance():getEffectVolume(function(v) heard = v end)"), "true");
    EXPECT_EQ(run("TdAudioEngine.Instance():getMute(1, function(m) muted = m end)"), "true");
    settle();
    EXPECT_EQ(run("heard"), "0.5");
    EXPECT_EQ(run("muted"), "false");
    EXPECT_EQ(run("TdAudioEngine.Instance():isPlaying(2)"), "true");
    EXPECT_EQ(run("TdAudioEngine.Instance():getPlaySoundNum()"), "2");
    EXPECT_EQ(run("TdAudioEngine.Instance():play2dSound('tone.wav', false, 7)"), "0");
}
