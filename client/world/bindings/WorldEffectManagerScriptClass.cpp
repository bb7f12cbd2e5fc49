#include "client/world/bindings/WorldEffectManagerScriptClass.h"

#include "client/worldeffect/WorldEffectManager.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
void openWorldEffectManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(WorldEffectManager), "WorldEffectManager");
    LUA_REGISTER::class_def<WorldEffectManager>("WorldEffectManager", L)
        .staticFunction<&WorldEffectManager::Instance>("Instance")
        .method("addSimpleEffect", &WorldEffectManager::addSimpleEffect)
        .method("addSimpleEffect1", &WorldEffectManager::addSimpleEffect1)
        .method("getSimpleEffect", &WorldEffectManager::getSimpleEffect)
        .method("destoryAllSimpleEffect", &WorldEffectManager::destoryAllSimpleEffect);
}
}
