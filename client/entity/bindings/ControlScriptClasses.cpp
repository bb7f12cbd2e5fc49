#include "client/entity/bindings/ControlScriptClasses.h"

#include "client/entity/DynamicPlayerControl.h"
#include "client/entity/EntityClient.h"
#include "client/entity/PlayerControl.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
void openControlScriptClasses(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(ControlBase), "ControlBase");
    // The entity is read here and changed only through "attach", which tells the entities.
    LUA_REGISTER::class_def<ControlBase>("ControlBase", L)
        .method("attach", &ControlBase::attach)
        .method("setMove", &ControlBase::setMove)
        .method("jump", &ControlBase::jump)
        .method("setBraking", &ControlBase::setBraking)
        .variable<&ControlBase::m_bEnable>("enable")
        .property<&ControlBase::getEntity>("entity");
    LUA_REGISTER::setLuaClassName(typeid(PlayerControl), "PlayerControl");
    LUA_REGISTER::class_def<PlayerControl>("PlayerControl", L)
        .parent<ControlBase>("ControlBase")
        .method("setVerticalSpeed", &PlayerControl::setVerticalSpeed)
        .method("setForceCtrlMove", &PlayerControl::setForceCtrlMove)
        .method("setCameraOffset", &PlayerControl::setCameraOffset);
    LUA_REGISTER::setLuaClassName(typeid(DynamicPlayerControl), "DynamicPlayerControl");
    LUA_REGISTER::class_def<DynamicPlayerControl>("DynamicPlayerControl", L).parent<ControlBase>("ControlBase");
}

void registerControlScriptClasses()
{
    LUA_REGISTER::AutoRunner::addOnce(&openControlScriptClasses);
}
}
