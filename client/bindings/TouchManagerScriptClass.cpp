/*
 * Binds the touch registry to Lua, with scripts starting from the static "Instance". Most entries
 * are the manager's own methods; creating a touch and ticking go through free functions, because
 * their script arguments differ from what the native members take.
 */
#include "client/bindings/TouchManagerScriptClass.h"

#include "client/bindings/TruncatedNumber.h"
#include "engine/gui/TouchManager.h"
#include "engine/script/class_def.h"

#include <cstdint>

namespace GameClient
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::Touch;
using ZEPH::TouchManager;

// The state may arrive as a fraction: 2.9 becomes 2 and -2.9 becomes -2. The conversion happens
// before this body runs, so an out-of-range number never reaches the manager.
Touch* createTouch(TouchManager* manager, std::int64_t id, TruncatedNumber state, std::int32_t timeStamp)
{
    return manager->createTouch(id, static_cast<std::int32_t>(state), timeStamp);
}
// The frame's update takes no count: the script's integer is read and dropped.
void tick(TouchManager* manager, std::int32_t) { manager->tick(); }
}

void openTouchManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(TouchManager), "TouchManager");
    // The touches stay the manager's: scripts get plain proxies, of the "Touch" class.
    LUA_REGISTER::class_def<TouchManager>("TouchManager", L)
        .staticFunction<&TouchManager::Instance>("Instance")
        .function("createTouch", &FunctionCall<&createTouch>::call)
        .method("destroyTouch", &TouchManager::destroyTouch)
        .method("getTouch", &TouchManager::getTouch)
        .function("tick", &FunctionCall<&tick>::call)
        .method("getSceneTouchCount", &TouchManager::getSceneTouchCount)
        .method("getSceneTouch1", &TouchManager::getSceneTouch1)
        .method("getSceneTouch2", &TouchManager::getSceneTouch2)
        .method("getActiveTouch", &TouchManager::getActiveTouch);
}
}
