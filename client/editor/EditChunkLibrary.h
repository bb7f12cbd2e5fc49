#pragma once

#include "client/editor/EditorWidgetRays.h"
#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "logic/mapstorage/BlockPos.h"

struct lua_State;

namespace QUADRON
{
class GameSettings;
class MapInstance;

// The chunk-buffer functions of the world-editing script module ("make_chunk",
// "make_chunk_byid", "make_chunk_bytable", "set_chunk", "clr_chunk"), its pointer test
// "detect_collision" and the position tables all its functions read. They act on the map that
// the client world object has current, which it tells through the sources it installs. Main
// thread.
class EditChunkLibrary
{
public:
    // The current map; null while there is none.
    using MapSource = MapInstance* (*)();

    static void setSources(MapSource map, EditorWidgetRays::SettingsSource settings);

    // Raises the script error of exactly the message, without a position in front.
    [[noreturn]] static void fail(lua_State* L, const char* message);

    static int makeChunk(lua_State* L);
    static int makeChunkById(lua_State* L);
    static int makeChunkByTable(lua_State* L);
    static int setChunk(lua_State* L);
    static int clrChunk(lua_State* L);
    static int detectCollision(lua_State* L);

    // Position tables ("x", "y", "z") at a script argument: a missing field, or one without an
    // integer value where integers are read, is an argument error.
    static BlockPos readIntPos(lua_State* L, int arg);
    static ZEPH::Vector3 readNumberPos(lua_State* L, int arg);
    static void pushIntPos(lua_State* L, const BlockPos& pos);
    static void pushNumberPos(lua_State* L, const ZEPH::Vector3& pos);
    // The whole blocks from min to max, shrunk by 0.01 at the low side and grown by 0.01 at the
    // high side.
    static ZEPH::Box collisionBox(const ZEPH::Vector3& min, const ZEPH::Vector3& max);
    static MapInstance* currentMap();
    static EditorWidgetRays::SettingsSource currentSettings();
    // The settings themselves; null while there are none.
    static GameSettings* gameSettings();

private:
    static int applyChunk(lua_State* L, bool clear);
};
}
