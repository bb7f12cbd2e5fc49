#include "client/entity/bindings/ControlScriptClasses.h"

#include "client/entity/DynamicPlayerControl.h"
#include "client/entity/EntityClient.h"
#include "client/entity/PlayerControl.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"
#include "engine/script/var_base.h"
#include "logic/instance/InstanceConversion.h"

namespace QUADRON
{
namespace
{
// "entity": the controlled entity. A write goes through the virtual "attach", which tells the
// entities, so that no entity keeps pointing at a control that no longer drives it (and none is
// driven without knowing it). An instance that is no client entity, or nil, attaches none.
class ControlledEntity final : public LUA_REGISTER::var_base
{
public:
    void get(lua_State* L) override
    {
        LUA_REGISTER::LuaValue<EntityClient*>::push(L, LUA_REGISTER::readSelf<ControlBase>(L)->getEntity());
    }
    void set(lua_State* L) override
    {
        EntityClient* entity = LUA_REGISTER::LuaValue<EntityClient*>::read(L, 3);
        LUA_REGISTER::readSelf<ControlBase>(L)->attach(entity);
    }
};
}

void openControlScriptClasses(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(ControlBase), "ControlBase");
    LUA_REGISTER::class_def<ControlBase>("ControlBase", L)
        .accessor<ControlledEntity>("entity")
        .variable<&ControlBase::m_bEnable>("enable")
        .method("attach", &ControlBase::attach)
        .method("setMove", &ControlBase::setMove)
        .method("jump", &ControlBase::jump)
        .method("setBraking", &ControlBase::setBraking);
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
