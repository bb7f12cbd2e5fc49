/*
 * Exposes the sound system to Lua scripts as a class with an instance getter, volume methods and a
 * play function. Registration only hands the opener to AutoRunner; the opener defines the class in
 * the Lua state it is given. The range specialisation stands before the class definition because
 * C++ requires it to be declared before its first use.
 */
#include "engine/sound/bindings/SoundSystemScriptClass.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/ScriptEnumRange.h"
#include "engine/script/class_def.h"
#include "engine/sound/SoundSystem.h"

namespace ZEPH
{
namespace
{
SoundSystem* soundSystemInstance() { return SoundSystem::Instance(); }

// Read as an enumeration is: a number truncated toward zero, so 2.7 plays sound type 2.
enum class SoundTypeNumber : std::int32_t
{
};

}
}

// The sound system looks the type up itself.
template <>
struct LUA_REGISTER::ScriptEnumRange<ZEPH::SoundTypeNumber> : LUA_REGISTER::ScriptEnumInt32<ZEPH::SoundTypeNumber>
{
};

namespace ZEPH
{
namespace
{
// Taking the enumeration instead of an integer selects the script conversion declared above; the
// cast then restores the plain type number.
std::uint32_t playEffectByType(SoundSystem* sounds, SoundTypeNumber type)
{
    return sounds->playEffectByType(static_cast<std::int32_t>(type));
}
}

void openSoundSystemScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<SoundSystem>("SoundSystem", L)
        .staticFunction<&soundSystemInstance>("Instance")
        .method("setBackgroundMusicVolume", &SoundSystem::setBackgroundMusicVolume)
        .method("setEffectsVolume", &SoundSystem::setEffectsVolume)
        .method("getEffectsVolume", &SoundSystem::getEffectsVolume)
        .function("playEffectByType", &LUA_REGISTER::CallDetail::FunctionCall<&playEffectByType>::call);
}

void registerSoundSystemScriptClass()
{
    // The flag lasts for the whole process, so repeated calls add one entry.
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    LUA_REGISTER::AutoRunner::addOnce(&openSoundSystemScriptClass);
}
}
