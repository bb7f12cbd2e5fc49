/*
 * Publishes Part to Lua under the script class of CSGShape. The methods find their part through
 * readPart, turn the Lua number into the type the C++ setter takes and return no values to the
 * script.
 */
#include "logic/csg/bindings/PartScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/csg/Part.h"
#include "logic/instance/InstancePropertyScript.h"

#include <lua.hpp>

#include <cmath>

namespace QUADRON
{
namespace
{
// The part the method was called on; null (the call does nothing) for anything else.
Part* readPart(lua_State* L)
{
    if (Part* part = LUA_REGISTER::ObjectConversion<Part>::tryRead(L, 1))
        return part;
    return Part::castToPart(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 1));
}

int setShape(lua_State* L)
{
    if (Part* part = readPart(L))
    {
        // Fractions are cut towards zero, so 2.9 selects kind 2 and -0.5 selects kind 0. An
        // argument that is no number reads as 0. NaN fails both comparisons below and is passed as
        // -1.
        const double value = std::trunc(lua_tonumberx(L, 2, nullptr));
        // Beyond 32 bits is outside every kind: setShape logs it like any other bad kind.
        part->setShape(value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<std::int32_t>(value) : -1);
    }
    return 0;
}

// The setter is a template argument, so each axis gets its own plain function that Lua can
// register, with no upvalue to carry the choice. The double from Lua is narrowed to float.
template <void (Part::*Setter)(float)>
int setAxisSize(lua_State* L)
{
    if (Part* part = readPart(L))
        (part->*Setter)(static_cast<float>(lua_tonumberx(L, 2, nullptr)));
    return 0;
}
}

void openPartScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Part), "Part");
    const ZEPH::String parent = ClassDB::getScriptName(CSGShape::staticTypeName().str());
    LUA_REGISTER::class_def<Part>("Part", L)
        .parent<CSGShape>(parent.c_str())
        .function("setShape", &setShape)
        .function("setProperty", &setPropertyFromScript<&readPart>)
        .function("setSizeX", &setAxisSize<&Part::setSizeX>)
        .function("setSizeY", &setAxisSize<&Part::setSizeY>)
        .function("setSizeZ", &setAxisSize<&Part::setSizeZ>);
}
}
