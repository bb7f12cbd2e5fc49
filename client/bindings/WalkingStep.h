#pragma once

#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/script/CallWrapper.h"

struct lua_State;

namespace GameClient
{
// A frame step (a window's update, an animation's) as a script calls it: the step holds the
// window manager's walk as the frame's own steps do, so windows its handlers destroy and clean
// away are freed when it ends, not under the windows it still uses.
template <auto Step>
struct WalkingStep;

template <class Object, class... Args, void (Object::*Step)(Args...)>
struct WalkingStep<Step>
{
    static void step(Object* object, Args... args)
    {
        const ZEPH::GUIWindowManager::WalkScope walk(ZEPH::GUIWindowManager::Instance());
        (object->*Step)(args...);
    }
    static int call(lua_State* L) { return LUA_REGISTER::CallDetail::FunctionCall<&step>::call(L); }
};
}
