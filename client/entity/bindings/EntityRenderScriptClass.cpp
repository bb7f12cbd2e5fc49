/*
 * Lets Lua scripts turn or reset an entity's head through its renderer and fetch a renderer from
 * the object render manager. Registration queues the opener, which defines the classes in each new
 * script state.
 */
#include "client/entity/bindings/EntityRenderScriptClass.h"

#include "client/entity/EntityClient.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/bindings/ObjectRenderScriptClasses.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// (self, entity): an argument that is no client entity changes nothing.
template <void (EntityRender::*Operation)(EntityClient&)>
int onEntity(lua_State* L)
{
    EntityRender* render = LUA_REGISTER::readSelf<EntityRender>(L);
    // The cast gives null for a null object as well as for one of another type, so both end as a
    // call without effect.
    if (auto* entity = dynamic_cast<EntityClient*>(LUA_REGISTER::LuaValue<Object*>::read(L, 2)))
        (render->*Operation)(*entity);
    return 0;
}
}

void openEntityRenderScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(EntityRender), "EntityRender");
    LUA_REGISTER::class_def<EntityRender>("EntityRender", L)
        .function("turnHead", &onEntity<static_cast<void (EntityRender::*)(EntityClient&)>(&EntityRender::turnHead)>)
        .function("resetHead", &onEntity<&EntityRender::resetHead>);
    LUA_REGISTER::class_def<ObjectRenderManager>("ObjectRenderManager", L)
        .method("getEntityRender", &ObjectRenderManager::getEntityRender);
}

void registerEntityRenderScriptClass()
{
    // The manager's own classes are queued first, because the opener below adds a method to one of
    // them.
    registerObjectRenderScriptClasses();
    LUA_REGISTER::AutoRunner::addOnce(&openEntityRenderScriptClass);
}
}
