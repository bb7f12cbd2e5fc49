#include "engine/sound/bindings/SoundSystemScriptClass.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"
#include "engine/sound/SoundSystem.h"

namespace ZEPH
{
namespace
{
SoundSystem* soundSystemInstance() { return SoundSystem::Instance(); }
}

void openSoundSystemScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<SoundSystem>("SoundSystem", L)
        .staticFunction<&soundSystemInstance>("Instance")
        .method("setBackgroundMusicVolume", &SoundSystem::setBackgroundMusicVolume)
        .method("setEffectsVolume", &SoundSystem::setEffectsVolume)
        .method("getEffectsVolume", &SoundSystem::getEffectsVolume)
        .method("playEffectByType", &SoundSystem::playEffectByType);
}

void registerSoundSystemScriptClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    LUA_REGISTER::AutoRunner::addOnce(&openSoundSystemScriptClass);
}
}
