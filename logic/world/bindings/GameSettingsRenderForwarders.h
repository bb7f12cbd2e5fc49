#pragma once

#include "engine/root/RenderSettings.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/script/class_def.h"
#include "logic/world/GameSettings.h"

namespace QUADRON::RenderForwarders
{
// The render and lighting methods of the script class "GameSettings" keep no state of their
// own: each hands its argument to the engine root's render settings or to the scene manager,
// reached through their one instance, and takes the settings object only as the receiver of
// the script call. A setter without its target does nothing; a getter without it answers the
// default of a plain field and zero or false otherwise.
class Bindings
{
public:
    Bindings(const char* className, lua_State* L) : m_class(className, L) {}

    // A method of the class: a free function whose first parameter is the settings object, in
    // an entry of its own that converts self at index 1 (the no-class error for a '.' call, the
    // type error for an object of another class) and then the arguments. None of these
    // arguments can raise, so the order of the two conversions is not seen by scripts.
    template <auto Function>
    Bindings& method(const char* name)
    {
        m_class.function(name, &LUA_REGISTER::CallDetail::FunctionCall<Function>::call);
        return *this;
    }

    // A static function of the class, called with '.' or ':' alike when it takes no arguments.
    template <auto Function>
    Bindings& staticFunction(const char* name)
    {
        m_class.staticFunction<Function>(name);
        return *this;
    }

    // A method that reads its own arguments and pushes its own result.
    Bindings& function(const char* name, lua_CFunction function)
    {
        m_class.function(name, function);
        return *this;
    }

private:
    LUA_REGISTER::class_def<GameSettings> m_class;
};

// Null while the engine root or the scene manager does not exist.
ZEPH::RenderSettings* renderSettings();
ZEPH::ShadowSettings* shadowSettings();
ZEPH::SceneManager* sceneManager();
ZEPH::SceneState::LightBlock* sceneLights();

// A plain member of the root's render switches: stored as given, answered as stored.
template <auto Member>
struct SwitchField;

template <typename V, V ZEPH::RenderSwitches::*Member>
struct SwitchField<Member>
{
    static void set(GameSettings*, V value)
    {
        if (ZEPH::RenderSettings* settings = renderSettings())
            settings->switches().*Member = value;
    }
    static V get(GameSettings*)
    {
        const ZEPH::RenderSettings* settings = renderSettings();
        return settings != nullptr ? settings->switches().*Member : ZEPH::RenderSwitches{}.*Member;
    }
};

// A plain member of the scene manager's light block.
template <auto Member>
struct LightField;

template <typename V, V ZEPH::SceneState::LightBlock::*Member>
struct LightField<Member>
{
    static void set(GameSettings*, V value)
    {
        if (ZEPH::SceneState::LightBlock* lights = sceneLights())
            lights->*Member = value;
    }
    static V get(GameSettings*)
    {
        const ZEPH::SceneState::LightBlock* lights = sceneLights();
        return lights != nullptr ? lights->*Member : ZEPH::SceneState::LightBlock{}.*Member;
    }
};

// A member function of a target found by Find, called with the script's arguments.
template <auto Find, auto Method>
struct Forward;

template <typename T, T* (*Find)(), typename C, typename R, typename... A, R (C::*Method)(A...)>
struct Forward<Find, Method>
{
    static R call(GameSettings*, A... arguments)
    {
        if (T* target = Find())
            return (target->*Method)(arguments...);
        return R();
    }
};

template <typename T, T* (*Find)(), typename C, typename R, R (C::*Method)() const>
struct Forward<Find, Method>
{
    static R call(GameSettings*)
    {
        const T* target = Find();
        return target != nullptr ? (target->*Method)() : R();
    }
};

template <auto Method>
using ShadowCall = Forward<&shadowSettings, Method>;
template <auto Method>
using SettingsCall = Forward<&renderSettings, Method>;
template <auto Method>
using SceneCall = Forward<&sceneManager, Method>;

// One family of the methods each.
void bindSceneLightScripts(Bindings& bindings);
void bindSkyScripts(Bindings& bindings);
void bindPostEffectScripts(Bindings& bindings);
void bindShadowScripts(Bindings& bindings);
void bindWorldRenderScripts(Bindings& bindings);
void bindUpdateSwitchScripts(Bindings& bindings);
void bindShaderScripts(Bindings& bindings);
// The full-screen materials scripts add to the post-processing chain.
void bindMaterialScripts(Bindings& bindings);
}
