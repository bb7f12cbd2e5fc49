/*
 * Static runner objects register one class and two named types, with log entries at both ends.
 * Objects of one source file are initialized in the order they are written, so moving a line
 * changes the order in which they are constructed.
 */
#include "RegisteredEntries.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"

namespace EntryTest
{
namespace
{
void registerEntryWidget(lua_State* L)
{
    runLog().push_back("EntryWidget");
    LUA_REGISTER::class_def<EntryWidget>("EntryWidget", L).variable("value", &EntryWidget::m_nValue);
}

LUA_REGISTER::AutoRunner s_first([](lua_State*) { runLog().push_back("first"); });
LUA_REGISTER::AutoRunner s_widget(&registerEntryWidget);
// Two unrelated classes are both called SceneManager in C++; the explicit Lua names keep them
// apart.
LUA_REGISTER::AutoRunner s_gameSceneManager(
    LUA_REGISTER::AutoRunner::typeNameEntry<testgame::SceneManager>("SceneManager"));
LUA_REGISTER::AutoRunner s_engineSceneManager(
    LUA_REGISTER::AutoRunner::typeNameEntry<testengine::SceneManager>("EngineSceneManager"));
LUA_REGISTER::AutoRunner s_last([](lua_State*) { runLog().push_back("last"); });
}
}
