/*
 * Moves a part operation's merged brush, source shapes and placements between C++ and Lua tables.
 * Saving fills one table and passes it, with the data key, to the script function
 * part_operation_event. Loading calls the same function with two empty tables for the scripts to
 * fill, then reads the brush from the first and the scale and placements from the second. Those
 * reads run through readProtected, and the brush is installed only after both have succeeded.
 */
#include "engine/log/Log.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"
#include "logic/classdb/ClassDB.h"
#include "logic/nodes/PartOperation.h"
#include "logic/csg/bindings/CSGBrushTables.h"
#include "logic/nodes/TransformText.h"
#include "logic/world/World.h"

#include <lua.hpp>

#include <functional>

namespace QUADRON
{
namespace
{
// The job arrives as a light userdata pointing at the caller's std::function, which Lua does not
// own; it stays valid because protectedCall returns before readProtected does.
int runReadJob(lua_State* L)
{
    (*static_cast<const std::function<void()>*>(lua_touserdata(L, 1)))();
    return 0;
}

// The scripts filled the tables: a metamethod among them may raise, which must end the read
// with a logged error, not the process.
bool readProtected(lua_State* L, const std::function<void()>& job)
{
    // The height is recorded before anything is pushed, so the settop below drops an error message
    // or leftovers of the job alike, and the caller finds its stack unchanged on success and on
    // failure.
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &runReadJob);
    lua_pushlightuserdata(L, const_cast<std::function<void()>*>(&job));
    const bool read = LUA_REGISTER::protectedCall(L, 1, 0, 0) == LUA_OK;
    if (!read)
        ZEPH_LOG_ERROR("PartOperation: the scripts' merge-shapes data could not be read: %s",
                       lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
    lua_settop(L, top);
    return read;
}

// The shapes that take part, by script class, and the additional data, on the table at the top.
void setShapeAndAdditionalFields(lua_State* L, const std::vector<CSGShape*>& shapes,
                                 const std::vector<ZEPH::Transform>& localTransforms,
                                 const ZEPH::Vector3& tillBaseScale)
{
    // An absolute index: the pushes below shift every relative index, and the two finished fields
    // must still reach this table.
    const int at = lua_gettop(L);
    lua_createtable(L, static_cast<int>(shapes.size()), 0);
    lua_Integer index = 0;
    for (CSGShape* shape : shapes)
    {
        lua_createtable(L, 0, 2);
        lua_pushstring(L, ClassDB::getScriptName(shape->getTypeName().str()).c_str());
        lua_setfield(L, -2, "class");
        lua_newtable(L);
        shape->getAllPropertiesAsTable(LUA_REGISTER::TableVisitor(L, lua_gettop(L)), false);
        lua_setfield(L, -2, "properties");
        // Pre-increment makes the list start at 1 as Lua arrays do; the call also pops the shape's
        // table, leaving the list on top for the next round.
        lua_rawseti(L, -2, ++index);
    }
    lua_setfield(L, at, "basicShapesData");
    lua_createtable(L, 0, 2);
    lua_createtable(L, static_cast<int>(localTransforms.size()), 0);
    for (std::size_t i = 0; i < localTransforms.size(); ++i)
    {
        // Placements are matched to children by position on loading, so their order is part of the
        // format: localTransforms[0] goes to entry 1, localTransforms[1] to entry 2.
        lua_pushstring(L, transformToText(localTransforms[i]).c_str());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setfield(L, -2, "local_transform");
    LUA_REGISTER::pushVector3Table(L, tillBaseScale);
    lua_setfield(L, -2, "tillBaseScale");
    lua_setfield(L, at, "additionalData");
}
}

void PartOperation::writeMergeShapesData(const std::shared_ptr<CSGBrush>& brush, const std::vector<CSGShape*>& shapes,
                                         const LUA_REGISTER::TableVisitor& table)
{
    // Without a brush the table is left untouched, so it gets no shape or additional fields
    // either.
    if (brush == nullptr)
        return;
    lua_State* L = table.getState();
    table.push(L);
    setShapeAndAdditionalFields(L, shapes, m_localTransforms, m_tillBaseScale);
    lua_newtable(L);
    const LUA_REGISTER::TableVisitor brushData(L, -1);
    exportBrushToTable(*brush, brushData);
    // Storing the field pops the brush table, so the single pop after it removes the pushed target
    // table and restores the stack height.
    lua_setfield(L, -2, "brushData");
    lua_pop(L, 1);
}

void PartOperation::saveMergeShapesData(const std::shared_ptr<CSGBrush>& brush, const std::vector<CSGShape*>& shapes)
{
    // A missing key is made before the engine is looked up, so this happens even when the save
    // then ends for want of a script engine.
    if (m_strMergeShapesDataKey.empty())
        setMergeShapesDataKey(makeMergeShapesDataKey());
    const World* world = World::get();
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getScriptEngine() : nullptr;
    if (engine == nullptr)
        return;
    const LUA_REGISTER::TableVisitor table = LUA_REGISTER::TableVisitor::newTable(engine->getState());
    writeMergeShapesData(brush, shapes, table);
    const ZEPH::String event("saveMergeShapesData");
    engine->callFunction("part_operation_event", event, m_strMergeShapesDataKey, table);
}

bool PartOperation::loadBrushData()
{
    const World* world = World::get();
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getScriptEngine() : nullptr;
    if (engine == nullptr)
        return false;
    lua_State* L = engine->getState();
    const LUA_REGISTER::TableVisitor brushTable = LUA_REGISTER::TableVisitor::newTable(L);
    const LUA_REGISTER::TableVisitor additionalTable = LUA_REGISTER::TableVisitor::newTable(L);
    const ZEPH::String event("loadBrushData");
    // The handler answers by filling the two tables in place; both are created here beforehand,
    // and no return value is used.
    engine->callFunction("part_operation_event", event, m_strMergeShapesDataKey, brushTable, additionalTable);
    auto brush = CSGBrush::create();
    bool imported = false;
    // Two ways to fail: the read raises a Lua error, or it finishes but the import reports false.
    // Either way the current shape brush stays.
    if (!readProtected(L, [&] { imported = importBrushFromTable(*brush, brushTable); }) || !imported)
        return false;
    if (!readProtected(L, [&] { loadAdditionalData(additionalTable); }))
        return false;
    setShapeBrush(brush);
    keepMergeShapesData(m_strMergeShapesDataKey, MergeShapesData{brush, m_localTransforms, m_tillBaseScale});
    return true;
}

// Takes the scale and the placements from a table filled by scripts, with a fallback for each: the
// node's present scale, and placements derived from the children's world transforms.
void PartOperation::loadAdditionalData(const LUA_REGISTER::TableVisitor& table)
{
    lua_State* L = table.getState();
    table.push(L);
    const int at = lua_gettop(L);
    m_tillBaseScale = getScale();
    if (lua_type(L, at) != LUA_TTABLE)
    {
        lua_settop(L, at - 1);
        return;
    }
    // lua_getfield pushes a value whatever its type, nil included, so the pop below balances the
    // stack whether or not the scale was read.
    if (lua_getfield(L, at, "tillBaseScale") == LUA_TTABLE)
        m_tillBaseScale = LUA_REGISTER::readVector3(L, lua_gettop(L));
    lua_pop(L, 1);
    std::vector<ZEPH::String> texts;
    if (lua_getfield(L, at, "local_transform") == LUA_TTABLE)
    {
        const lua_Integer n = LUA_REGISTER::readRawArrayLength(L, -1, "mergeShapes: local_transform");
        for (lua_Integer i = 1; i <= n; ++i)
        {
            lua_rawgeti(L, -1, i);
            // An entry that is not a string still adds a text, so the count and the later
            // positions hold: three entries with a number in the middle give three texts. Testing
            // the type also keeps lua_tostring from converting a number in place.
            const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
            texts.emplace_back(text);
            lua_pop(L, 1);
        }
    }
    // Drops the table and whatever the last lua_getfield left above it in one step; the texts are
    // already held in C++.
    lua_settop(L, at - 1);
    const std::vector<CSGShape*> children = getCSGChildren();
    if (children.empty())
        return;
    // The stored placements count only when there is exactly one for each child; with 2 texts for
    // 3 children, none of them is used and the fallback below runs.
    if (texts.size() == children.size())
    {
        for (const ZEPH::String& text : texts)
            m_localTransforms.push_back(transformFromText(text));
        return;
    }
    // Fallback: origins become relative to the first child while each basis stays in world space.
    // Children at (10, 0, 0) and (13, 2, 0) get the origins (0, 0, 0) and (3, 2, 0).
    const ZEPH::Vector3 firstOrigin = children.front()->getWorldTransform().origin;
    for (CSGShape* shape : children)
    {
        ZEPH::Transform placement = shape->getWorldTransform();
        placement.origin = placement.origin - firstOrigin;
        m_localTransforms.push_back(placement);
    }
}
}
