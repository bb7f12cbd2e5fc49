/*
 * Binds PartOperation to Lua. Each wrapper finds its object with readOperation, converts the
 * remaining arguments from Lua, calls the matching member and pushes the result in a form scripts
 * can hold: a key string, a vector table, a list of transform texts, or a brush value that is nil
 * when there is none. Lists of shapes come in through readShapeList, which filters them before the
 * operation sees them.
 */
#include "logic/nodes/bindings/PartOperationScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/nodes/PartOperation.h"
#include "logic/nodes/TransformText.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Tries the exact type first, then casts from Instance. luaL_error does not return, so a result
// handed back is not null and the wrappers use it without a test.
PartOperation* readOperation(lua_State* L)
{
    PartOperation* operation = LUA_REGISTER::ObjectConversion<PartOperation>::tryRead(L, 1);
    if (operation == nullptr)
        operation = PartOperation::castToPartOperation(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 1));
    if (operation == nullptr)
        luaL_error(L, "PartOperation method called without a PartOperation");
    return operation;
}

// Gives null when the value does not cast to a CSG shape; readShapeList relies on that to filter
// its elements.
CSGShape* readShapeAt(lua_State* L, int idx)
{
    return CSGShape::castToCSGShape(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, idx));
}

// The CSG shapes of the array, 1 to its raw length; other elements are left out.
std::vector<CSGShape*> readShapeList(lua_State* L, int idx)
{
    std::vector<CSGShape*> shapes;
    // A missing or non-table argument counts as an empty list rather than an error.
    if (!lua_istable(L, idx))
        return shapes;
    const lua_Integer length = LUA_REGISTER::readRawArrayLength(L, idx, "PartOperation: a list of shapes");
    for (lua_Integer n = 1; n <= length; ++n)
    {
        lua_rawgeti(L, idx, static_cast<lua_Integer>(n));
        // Because other elements are dropped, positions may differ from the script's: {a, 5, b}
        // with shapes a and b gives two entries, b being the second in C++ but the third in Lua.
        if (CSGShape* shape = readShapeAt(L, lua_gettop(L)))
            shapes.push_back(shape);
        lua_pop(L, 1);
    }
    return shapes;
}

// Pushes exactly one value on both paths, so a wrapper can return this result directly as its
// count of Lua results.
int pushBrush(lua_State* L, const std::shared_ptr<CSGBrush>& brush)
{
    if (brush == nullptr)
        lua_pushnil(L);
    else
        LUA_REGISTER::LuaValue<std::shared_ptr<CSGBrush>>::push(L, brush);
    return 1;
}

int getMergeShapesDataKey(lua_State* L)
{
    lua_pushstring(L, readOperation(L)->getMergeShapesDataKey().c_str());
    return 1;
}

// Fills the table passed as the third argument instead of returning one. If the operation has no
// brush or that argument is not a table, nothing is written.
int getMergeShapesDataAsTable(lua_State* L)
{
    PartOperation* operation = readOperation(L);
    if (operation->getBrush() != nullptr && lua_istable(L, 3))
        operation->writeMergeShapesData(operation->getBrush(), readShapeList(L, 2), LUA_REGISTER::TableVisitor(L, 3));
    return 0;
}

int splitShapes(lua_State* L)
{
    PartOperation* operation = readOperation(L);
    operation->splitShapes(readShapeList(L, 2));
    return 0;
}

// The placements in their text form: scripts have no transform values.
int splitShapesForEditor(lua_State* L)
{
    const std::vector<ZEPH::Transform> placements = readOperation(L)->splitShapesForEditor();
    lua_createtable(L, static_cast<int>(placements.size()), 0);
    for (std::size_t i = 0; i < placements.size(); ++i)
    {
        lua_pushstring(L, transformToText(placements[i]).c_str());
        // Shifts the zero-based placement index to Lua's one-based one and pops the text, so the
        // list is on top again when the loop ends.
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int mergeShapes(lua_State* L) { return pushBrush(L, readOperation(L)->mergeShapes()); }

int setInnerShapes(lua_State* L)
{
    PartOperation* operation = readOperation(L);
    // Argument 2 is the list of shapes and argument 3 a vector; the brush that comes back is
    // pushed, or nil for none.
    return pushBrush(L, operation->setInnerShapes(readShapeList(L, 2), LUA_REGISTER::readVector3(L, 3)));
}

int getFixedPosition(lua_State* L)
{
    // Reports the operation's getPosition value, written into a Lua vector table.
    LUA_REGISTER::pushVector3Table(L, readOperation(L)->getPosition());
    return 1;
}

int setCSGChildren(lua_State* L)
{
    PartOperation* operation = readOperation(L);
    operation->setCSGChildren(readShapeList(L, 2));
    return 0;
}

// The child is passed on as an Instance, not narrowed to a CSG shape here, unlike the elements
// given to setCSGChildren.
int addCSGChild(lua_State* L)
{
    PartOperation* operation = readOperation(L);
    operation->addCSGChild(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 2));
    return 0;
}
}

void openPartOperationScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(PartOperation), "PartOperation");
    const ZEPH::String parent = ClassDB::getScriptName(CSGShape::staticTypeName().str());
    LUA_REGISTER::class_def<PartOperation>("PartOperation", L)
        .parent<CSGShape>(parent.c_str())
        .function("getMergeShapesDataKey", &getMergeShapesDataKey)
        .function("getMergeShapesDataAsTable", &getMergeShapesDataAsTable)
        .function("splitShapes", &splitShapes)
        .function("splitShapesForEditor", &splitShapesForEditor)
        .function("mergeShapes", &mergeShapes)
        .function("setInnerShapes", &setInnerShapes)
        .function("getFixedPosition", &getFixedPosition)
        .function("setCSGChildren", &setCSGChildren)
        .function("addCSGChild", &addCSGChild);
}
}
