#pragma once

#include "client/editor/EditorWidgetRays.h"
#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "logic/mapstorage/BlockPos.h"

struct lua_State;

namespace QUADRON
{
class MapInstance;

// The chunk-buffer functions of the world-editing script module ("make_chunk",
// "make_chunk_byid", "make_chunk_bytable", "set_chunk", "clr_chunk") and its pointer test
// "detect_collision". They act on the map that the client world object has current, which it
// tells through the sources it installs. Main thread.
class EditChunkLibrary
{
public:
    // The current map; null while there is none.
    using MapSource = MapInstance* (*)();

    static void setSources(MapSource map, EditorWidgetRays::SettingsSource settings);
    // The module table with these functions, for require.
    static int openModule(lua_State* L);
    // Adds the functions to the table on top of the stack.
    static void addFunctions(lua_State* L);

    // Position tables ("x", "y", "z") at a script argument: a missing field, or one without an
    // integer value where integers are read, is an argument error.
    static BlockPos readIntPos(lua_State* L, int arg);
    static ZEPH::Vector3 readNumberPos(lua_State* L, int arg);
    static void pushIntPos(lua_State* L, const BlockPos& pos);
    // The whole blocks from min to max, shrunk by 0.01 at the low side and grown by 0.01 at the
    // high side.
    static ZEPH::Box collisionBox(const ZEPH::Vector3& min, const ZEPH::Vector3& max);
    static MapInstance* currentMap();
    static EditorWidgetRays::SettingsSource currentSettings();
};
}
