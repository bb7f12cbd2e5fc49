#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "engine/script/var_base.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/world/Entity.h"
#include "logic/world/Missile.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// "motion": a write of anything that is no vector table leaves the motion as it was, since the
// vector reader would give it as the largest floats.
class MotionVariable final : public LUA_REGISTER::var_base
{
public:
    void get(lua_State* L) override { LUA_REGISTER::pushVector3Table(L, LUA_REGISTER::readSelf<Missile>(L)->motion); }
    void set(lua_State* L) override
    {
        Missile* missile = LUA_REGISTER::readSelf<Missile>(L);
        if (lua_istable(L, 3))
            missile->setMotion(LUA_REGISTER::readVector3(L, 3));
        else
            missile->setMotion(ZEPH::Vector3(Object::UnsetComponent, Object::UnsetComponent, Object::UnsetComponent));
    }
};

// {x, y, z} of integers, with the metatable of the global "Vector3" when there is one.
int lastHitBlock(lua_State* L)
{
    const auto& block = LUA_REGISTER::readSelf<Missile>(L)->lastHitBlock();
    lua_createtable(L, 0, 3);
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
    {
        lua_pushinteger(L, block[static_cast<std::size_t>(i)]);
        lua_setfield(L, -2, names[i]);
    }
    if (lua_getglobal(L, "Vector3") == LUA_TTABLE)
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
    return 1;
}

void openMissileScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Missile), "Missile");
    const ZEPH::String parent = ClassDB::getScriptName(Object::staticTypeName().str());
    auto definition = LUA_REGISTER::class_def<Missile>("Missile", L);
    definition.parent<Object>(parent.c_str());
    // A member accessor of its own, stored as class_def stores its variables.
    if (lua_getglobal(L, "Missile") == LUA_TTABLE)
    {
        lua_pushstring(L, "motion");
        LUA_REGISTER::var_base::push<MotionVariable>(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    definition.method("init", &Missile::initFromTable)
        .method("lastHitEntity", &Missile::lastHitEntity)
        .method("lastHitPart", &Missile::lastHitPart)
        .function("lastHitBlock", &lastHitBlock)
        .method("vanish", &Missile::vanish);
}
}

void Missile::registerLuaClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<Missile, Object, &Object::registerLuaClass>("Missile", false,
                                                                                           &openMissileScriptClass);
}
}
