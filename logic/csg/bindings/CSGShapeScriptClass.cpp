/*
 * Opens the script class for shapes and adapts Lua arguments to its C++ methods. Methods whose
 * arguments need no special reading are bound directly as member pointers; the free functions here
 * cover enums, lists and text, and first resolve argument 1 through readShape. The two text
 * setters go through chargingInstanceTexts instead. The class names its parent by the script name
 * ClassDB gives for BasePart.
 */
#include "logic/csg/bindings/CSGShapeScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/csg/CSGShape.h"
#include "logic/instance/InstanceTextsCharge.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// Tries the object as a CSGShape first and then as an Instance cast down to one, so a shape held
// under a more general script type works too. luaL_error does not return, so callers get a
// non-null shape.
CSGShape* readShape(lua_State* L)
{
    CSGShape* shape = LUA_REGISTER::ObjectConversion<CSGShape>::tryRead(L, 1);
    if (shape == nullptr)
        shape = CSGShape::castToCSGShape(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 1));
    if (shape == nullptr)
        luaL_error(L, "CSGShape method called without a CSGShape");
    return shape;
}

// A number truncated towards zero; 0 for what is no number or lies outside 32 bits.
std::int32_t readTruncated(lua_State* L, int idx)
{
    const double value = std::trunc(lua_tonumberx(L, idx, nullptr));
    // The range is tested on the double, because converting one that does not fit is undefined.
    // 2.9 gives 2 and -2.9 gives -2; NaN fails both comparisons and gives 0.
    return value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<std::int32_t>(value) : 0;
}

// Each element 1 to the raw length by read; empty for what is no table.
template <typename T, typename Read>
std::vector<T> readList(lua_State* L, int idx, Read read)
{
    std::vector<T> values;
    if (!lua_istable(L, idx))
        return values;
    const lua_Integer length = LUA_REGISTER::readRawArrayLength(L, idx, "CSGShape: a list");
    // A script sets the length, so the memory reserved up front is limited; the loop still reads
    // every element.
    values.reserve(static_cast<std::size_t>(std::min(length, LUA_REGISTER::MaxReservedElements)));
    for (lua_Integer n = 1; n <= length; ++n)
    {
        lua_rawgeti(L, idx, static_cast<lua_Integer>(n));
        values.push_back(read(L, -1));
        lua_pop(L, 1);
    }
    return values;
}

int setBatchType(lua_State* L)
{
    // Truncates a fraction before the cast, so 1.7 selects the batch type 1. setBooleanOperation
    // leaves the conversion to LuaValue instead.
    readShape(L)->setBatchType(static_cast<ZEPH::BatchType>(readTruncated(L, 2)));
    return 0;
}

int setBooleanOperation(lua_State* L)
{
    readShape(L)->setBooleanOperation(static_cast<BooleanOperation>(LUA_REGISTER::LuaValue<std::int32_t>::read(L, 2)));
    return 0;
}

int getBooleanOperation(lua_State* L)
{
    lua_pushinteger(L, readShape(L)->getBooleanOperation());
    return 1;
}

int buildCustomBrush(lua_State* L)
{
    // Resolved before the lists, so a wrong self raises its error before any of them is read. A
    // list argument that is no table reaches the shape as an empty vector.
    CSGShape* shape = readShape(L);
    const std::vector<ZEPH::Vector3> vertices = readList<ZEPH::Vector3>(L, 2, &LUA_REGISTER::readVector3);
    const std::vector<ZEPH::Vector2> uvs = readList<ZEPH::Vector2>(L, 3, &LUA_REGISTER::readVector2);
    const std::vector<std::int32_t> colours =
        readList<std::int32_t>(L, 4, &LUA_REGISTER::LuaValue<std::int32_t>::read);
    shape->buildCustomBrush(vertices, uvs, colours);
    return 0;
}

int outputShapeObj(lua_State* L)
{
    CSGShape* shape = readShape(L);
    // The script gets the method's result as a boolean.
    lua_pushboolean(L, shape->outputShapeObj(LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2)) ? 1 : 0);
    return 1;
}
}

void openCSGShapeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(CSGShape), "CSGShape");
    // Kept in a local because the parent call below takes its c_str(), which is valid only while
    // the string lives.
    const ZEPH::String parent = ClassDB::getScriptName(BasePart::staticTypeName().str());
    LUA_REGISTER::class_def<CSGShape>("CSGShape", L)
        .parent<BasePart>(parent.c_str())
        .function("setBatchType", &setBatchType)
        .function("setBooleanOperation", &setBooleanOperation)
        .function("getBooleanOperation", &getBooleanOperation)
        .function("setMaterialPath", chargingInstanceTexts<CSGShape, &CSGShape::setMaterialPath>)
        .method("updateShape", &CSGShape::updateShape)
        .method("setAlpha", &CSGShape::setAlpha)
        .method("setColor", &CSGShape::setColor)
        .method("setUV", &CSGShape::setUV)
        .function("buildCustomBrush", &buildCustomBrush)
        .function("setCollisionUniqueKey", chargingInstanceTexts<CSGShape, &CSGShape::setCollisionUniqueKey>)
        .function("outputShapeObj", &outputShapeObj)
        .method("isEmpty", &CSGShape::isEmpty)
        .method("setCustomColor", &CSGShape::setCustomColor)
        .method("isStaticBatch", &CSGShape::isStaticBatch)
        .method("setScreenSpaceCullStartDis", &CSGShape::setScreenSpaceCullStartDis)
        .method("getScreenSpaceCullStartDis", &CSGShape::getScreenSpaceCullStartDis)
        .method("setScreenSpaceCullRatioSQ", &CSGShape::setScreenSpaceCullRatioSQ)
        .method("getScreenSpaceCullRatioSQ", &CSGShape::getScreenSpaceCullRatioSQ)
        .method("setViewDistance", &CSGShape::setViewDistance)
        .method("getViewDistance", &CSGShape::getViewDistance);
}
}
