/*
 * Opens the script class for decals, placed under the script name ClassDB gives for Instance. Each
 * setter finds its decal through self, converts argument 2 and returns nothing to the script. The
 * texture setter is the exception: chargingInstanceTexts wraps it and finds the decal through
 * readDecal.
 */
#include "logic/csg/bindings/DecalScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/csg/Decal.h"
#include "logic/instance/InstanceTextsCharge.h"
#include "logic/instance/ScriptSelf.h"

#include <lua.hpp>

#include <cmath>

namespace QUADRON
{
namespace
{
Decal& self(lua_State* L) { return scriptSelf<Decal>(L, "Decal"); }

// A number truncated to an integer; beyond 32 bits, or not a number, reads 0.
std::int32_t truncated(lua_State* L, int idx)
{
    // The range is checked before the cast, as an oversized double has no defined conversion:
    // 2147483648 gives 0, and so does NaN, while -1.7 gives -1.
    const double value = std::trunc(lua_tonumberx(L, idx, nullptr));
    return value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<std::int32_t>(value) : 0;
}

int setOffset(lua_State* L)
{
    self(L).setOffset(LUA_REGISTER::readVector3(L, 2));
    return 0;
}

int setColor(lua_State* L)
{
    self(L).setColor(LUA_REGISTER::readColor(L, 2));
    return 0;
}

int setSurface(lua_State* L)
{
    self(L).setSurface(static_cast<Surface>(truncated(L, 2)));
    return 0;
}

int setImageType(lua_State* L)
{
    self(L).setImageType(static_cast<ImageType>(truncated(L, 2)));
    return 0;
}

int setTiling(lua_State* L)
{
    self(L).setTiling(LUA_REGISTER::readVector3(L, 2));
    return 0;
}

// Offers self as a pointer, the form in which chargingInstanceTexts takes its reader, so
// setTexture resolves its decal just as the other methods do.
Decal* readDecal(lua_State* L)
{
    return &self(L);
}
}

void openDecalScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Decal), "Decal");
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    LUA_REGISTER::class_def<Decal>("Decal", L)
        .parent<Instance>(parent.c_str())
        .function("setOffset", &setOffset)
        .function("setColor", &setColor)
        .function("setSurface", &setSurface)
        .function("setImageType", &setImageType)
        .function("setTiling", &setTiling)
        .function("setTexture", chargingInstanceTexts<Decal, &Decal::setTexture, &readDecal>);
}
}
