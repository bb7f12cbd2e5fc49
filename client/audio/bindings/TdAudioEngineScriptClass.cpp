#include "client/audio/bindings/TdAudioEngineScriptClass.h"

#include "client/audio/TdAudioEngine.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaCallable.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
TdAudioEngine* tdAudioEngineInstance() { return TdAudioEngine::Instance(); }
}

void openTdAudioEngineScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<TdAudioEngine>("TdAudioEngine", L)
        .staticFunction<&tdAudioEngineInstance>("Instance")
        .method("play3dSound", &TdAudioEngine::play3dSound)
        .method("play2dSound", &TdAudioEngine::play2dSound)
        .method("registerSoundFinishEvent", &TdAudioEngine::registerSoundFinishEvent)
        .method("stopSound", &TdAudioEngine::stopSound)
        .method("setSoundsVolume", &TdAudioEngine::setSoundsVolume)
        .method("set3DMinMaxDistance", &TdAudioEngine::set3DMinMaxDistance)
        .method("set3DRollOffMode", &TdAudioEngine::set3DRollOffMode)
        .method("isPlaying", &TdAudioEngine::isPlaying)
        .method("pauseSound", &TdAudioEngine::pauseSound)
        .method("resumeSound", &TdAudioEngine::resumeSound)
        .method("allMute", &TdAudioEngine::allMute)
        .method("setGlobalVolume", &TdAudioEngine::setGlobalVolume)
        .method("getSoundsVolume", &TdAudioEngine::getSoundsVolume)
        .method("setSoundSpeed", &TdAudioEngine::setSoundSpeed)
        .method("getGlobalVolume", &TdAudioEngine::getGlobalVolume)
        .method("setBgmVolume", &TdAudioEngine::setBgmVolume)
        .method("setEffectVolume", &TdAudioEngine::setEffectVolume)
        .method("getBgmVolume", &TdAudioEngine::getBgmVolume)
        .method("getEffectVolume", &TdAudioEngine::getEffectVolume)
        .method("mute", &TdAudioEngine::mute)
        .method("getMute", &TdAudioEngine::getMute)
        .method("getMemorySize", &TdAudioEngine::getMemorySize)
        .method("getPlaySoundNum", &TdAudioEngine::getPlaySoundNum);
}

void registerTdAudioEngineScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openTdAudioEngineScriptClass);
}
}
