#include "client/audio/bindings/TdAudioEngineScriptClass.h"

#include "client/audio/TdAudioEngine.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/script/ScriptEnumRange.h"
#include "engine/script/LuaCallable.h"
#include "engine/script/class_def.h"

#include <cstdint>
#include <utility>

namespace QUADRON
{
namespace
{
TdAudioEngine* tdAudioEngineInstance() { return TdAudioEngine::Instance(); }

// Scripts give a group as a number truncated toward zero (1.9 is the effect group), by the rule
// of the enumerations, where a plain integer argument would read 0 for it.
enum class GroupNumber : std::int32_t
{
};
}
}

// The callee checks the number itself.
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::GroupNumber> : LUA_REGISTER::ScriptEnumInt32<QUADRON::GroupNumber>
{
};

namespace QUADRON
{
namespace
{

std::int32_t groupOf(GroupNumber group) { return static_cast<std::int32_t>(group); }

// Sounds that scripts name stay inside the resource folders: the engine opens an absolute path
// as it is, and whether a play starts tells a script what lies elsewhere on the disk. A refused
// path takes no id, as an empty one does.
std::uint32_t play2dSound(TdAudioEngine& engine, const ZEPH::String& path, bool loop, GroupNumber group)
{
    const auto accepted = ZEPH::FileResourceManager::acceptScriptPath(path);
    return accepted ? engine.play2dSound(*accepted, loop, groupOf(group)) : 0;
}

std::uint32_t play3dSound(TdAudioEngine& engine, const ZEPH::String& path, const ZEPH::Vector3& position, bool loop,
                          GroupNumber group)
{
    const auto accepted = ZEPH::FileResourceManager::acceptScriptPath(path);
    return accepted ? engine.play3dSound(*accepted, position, loop, groupOf(group)) : 0;
}

bool mute(TdAudioEngine& engine, GroupNumber group, bool muted) { return engine.mute(groupOf(group), muted); }

bool getMute(TdAudioEngine& engine, GroupNumber group, TdAudioEngine::BoolAnswer answer)
{
    return engine.getMute(groupOf(group), std::move(answer));
}
}

void openTdAudioEngineScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<TdAudioEngine>("TdAudioEngine", L)
        .staticFunction<&tdAudioEngineInstance>("Instance")
        .staticFunction<&play3dSound>("play3dSound")
        .staticFunction<&play2dSound>("play2dSound")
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
        .staticFunction<&mute>("mute")
        .staticFunction<&getMute>("getMute")
        .method("getMemorySize", &TdAudioEngine::getMemorySize)
        .method("getPlaySoundNum", &TdAudioEngine::getPlaySoundNum);
}
}
