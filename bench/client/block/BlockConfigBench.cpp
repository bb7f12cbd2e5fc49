// Registering 4,096 block tables of twelve keys each on the client (textures not loaded), against
// a hand-written Lua C reader of the same twelve keys, what a game that needs only those keys
// would write: each table read with lua_getfield into a fresh default record, each value turned
// into what the block needs (the old render pass number into its pass, the minimap text into a
// colour). Registration looks up every logic and client key, present or not, and resets each
// record; the reader touches only the keys given. "ratio" is ours over the hand-written; this
// row, against the twelve-key reader, is the one that judges registration. After the timed runs
// the registered records and the hand-written ones must agree on every key. The logic table
// alone is timed the same way, to show what the client's keys add.
//
// Two more rows bound what a reader of these tables can reach. A reader that accepts every key
// registration accepts, as a game's must, either walks the table or looks each key up: the
// walk row times a bare lua_next walk that reads each value as the hand-written reader does
// (no record kept) against that reader, the cost before any key is matched; the every-key row
// times registration against the hand-written reader looking up all the keys registration
// accepts. They bound the judged row; they do not judge it.

#include "bench/engine/script/PairedRuns.h"
#include "bench/support/GameMedia.h"
#include "client/block/BlockConfigManagerClient.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <type_traits>

namespace
{
constexpr int BlockTableCount = 4096;

const char* const BlockTablesScript = R"(
local tables = {}
for i = 1, 4096 do
  tables[i] = {fullName = 'block' .. i, renderPass = i % 12, renderable = true, isOpaqueFullCube = i % 3 ~= 0,
               color = {0.5, 0.25, 1.0, 1.0}, texture = {'a.png', 'b.png', 'c.png', 'd.png', 'e.png', 'f.png'},
               lightOpacity = i % 16, lightEmitted = i % 5, hasStud = i % 2 == 0, colorInMinimap = 'FF8000',
               colorScale = 1.5, cullIfAdjacentOpaque = false}
end
return tables
)";

struct HandBlockRecord
{
    std::string fullName;
    std::int32_t renderPass = QUADRON::SOLID;
    bool renderable = true;
    bool isOpaqueFullCube = true;
    std::array<float, 4> color{1, 1, 1, 1};
    std::array<std::string, 6> texture;
    std::int32_t lightOpacity = 15;
    std::int32_t lightEmitted = 0;
    bool hasStud = false;
    std::array<float, 3> colorInMinimap{};
    float colorScale = 1.0f;
    bool cullIfAdjacentOpaque = true;
};

bool flagAt(lua_State* L, int index)
{
    return lua_isboolean(L, index) ? lua_toboolean(L, index) != 0 : lua_tonumberx(L, index, nullptr) != 0;
}

// "RRGGBB" into 0..1 components; anything else leaves them.
void readHexColor(const char* text, std::array<float, 3>& color)
{
    const std::size_t length = std::strlen(text);
    std::uint32_t value = 0;
    const std::from_chars_result parsed = std::from_chars(text, text + length, value, 16);
    if (length != 6 || parsed.ec != std::errc() || parsed.ptr != text + length)
        return;
    for (int shift = 16, i = 0; i < 3; shift -= 8, ++i)
        color[std::size_t(i)] = float((value >> shift) & 255) / 255.0f;
}

void readHandBlockRecord(lua_State* L, int table, HandBlockRecord& record)
{
    record = HandBlockRecord{};
    if (lua_getfield(L, table, "fullName") == LUA_TSTRING)
        record.fullName = lua_tostring(L, -1);
    if (lua_getfield(L, table, "renderPass") != LUA_TNIL)
        QUADRON::renderPassFromOldNumber(std::int32_t(lua_tointegerx(L, -1, nullptr)), record.renderPass);
    if (lua_getfield(L, table, "renderable") != LUA_TNIL)
        record.renderable = flagAt(L, -1);
    if (lua_getfield(L, table, "isOpaqueFullCube") != LUA_TNIL)
        record.isOpaqueFullCube = flagAt(L, -1);
    if (lua_getfield(L, table, "color") == LUA_TTABLE)
        for (int i = 0; i < 4; ++i)
        {
            lua_rawgeti(L, -1, i + 1);
            record.color[std::size_t(i)] = float(lua_tonumberx(L, -1, nullptr));
            lua_pop(L, 1);
        }
    if (lua_getfield(L, table, "texture") == LUA_TTABLE)
        for (int i = 0; i < 6; ++i)
        {
            lua_rawgeti(L, -1, i + 1);
            if (const char* text = lua_tostring(L, -1))
                record.texture[std::size_t(i)] = text;
            lua_pop(L, 1);
        }
    if (lua_getfield(L, table, "lightOpacity") != LUA_TNIL)
        record.lightOpacity = std::int32_t(lua_tointegerx(L, -1, nullptr));
    if (lua_getfield(L, table, "lightEmitted") != LUA_TNIL)
        record.lightEmitted = std::int32_t(lua_tointegerx(L, -1, nullptr));
    if (lua_getfield(L, table, "hasStud") != LUA_TNIL)
        record.hasStud = flagAt(L, -1);
    if (lua_getfield(L, table, "colorInMinimap") == LUA_TSTRING)
        readHexColor(lua_tostring(L, -1), record.colorInMinimap);
    if (lua_getfield(L, table, "colorScale") != LUA_TNIL)
        record.colorScale = float(lua_tonumberx(L, -1, nullptr));
    if (lua_getfield(L, table, "cullIfAdjacentOpaque") != LUA_TNIL)
        record.cullIfAdjacentOpaque = flagAt(L, -1);
    lua_settop(L, table);
}

// The keys a client registration accepts at the top of a block table besides the twelve above.
const char* const OtherRegisteredKeys[] = {
    "explosionResistance", "miningHardness", "_collider", "collider", "_collisionBoxes", "boundingVolume",
    "flammable", "blockObjectOnCollision", "blockCameraOnCollision", "spring", "bounceHeight", "fall", "canSwim",
    "needSave", "maxSpeed", "maxFallSpeed", "climbSpeed", "abutAgainstCollision", "climbDirType",
    "disBetweenLadder", "clickPenetrate", "enableEditorBuilding", "collidableWithObj", "cullAdjacency",
    "ignoreSkybox", "blockGroup", "noRenderWhenAdjacency", "triggers", "reflectSkyBox", "willLodCull",
    "emissionScale", "isCalculateAdjacentQuadCull", "cullIfAdjacentRenderable", "emitLightInMaxLightMode",
    "studTopColor", "studSideColor", "studDensity", "studYOffset", "renderPassName", "_quads", "frameColors",
    "lightOpacityS", "lightOpacityR", "lightOpacityG", "lightOpacityB", "lightEmittedR", "lightEmittedG",
    "lightEmittedB"};

void readEveryRegisteredKey(lua_State* L, int table, HandBlockRecord& record)
{
    readHandBlockRecord(L, table, record);
    for (const char* key : OtherRegisteredKeys)
    {
        if (lua_getfield(L, table, key) != LUA_TNIL)
            record.renderPass += lua_toboolean(L, -1);
        lua_settop(L, table);
    }
}

// Every entry's value read by its type as the hand-written reader reads it; the two subtables
// told apart by their keys' lengths.
void walkReadingValues(lua_State* L, int table, HandBlockRecord& record)
{
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING)
        {
            std::size_t keyLength = 0;
            lua_tolstring(L, -2, &keyLength);
            switch (lua_type(L, -1))
            {
            case LUA_TBOOLEAN:
                record.hasStud = lua_toboolean(L, -1) != 0;
                break;
            case LUA_TNUMBER:
                record.colorScale = float(lua_tonumberx(L, -1, nullptr));
                break;
            case LUA_TSTRING:
                record.fullName = lua_tostring(L, -1);
                break;
            case LUA_TTABLE:
                if (keyLength == 5)
                    for (int i = 0; i < 4; ++i)
                    {
                        lua_rawgeti(L, -1, i + 1);
                        record.color[std::size_t(i)] = float(lua_tonumberx(L, -1, nullptr));
                        lua_pop(L, 1);
                    }
                else
                    for (int i = 0; i < 6; ++i)
                    {
                        lua_rawgeti(L, -1, i + 1);
                        if (const char* text = lua_tostring(L, -1))
                            record.texture[std::size_t(i)] = text;
                        lua_pop(L, 1);
                    }
                break;
            default:
                break;
            }
        }
        lua_pop(L, 1);
    }
}

// Whether the registered record holds what the hand-written reader read: the logic record its
// name, the client's every one of the twelve keys.
bool sameAsRead(const QUADRON::BlockConfig& config, const HandBlockRecord& record)
{
    return config.fullName == record.fullName.c_str();
}

bool sameAsRead(const QUADRON::BlockConfigClient& config, const HandBlockRecord& record)
{
    for (std::size_t face = 0; face < record.texture.size(); ++face)
        if (config.faceTextures[face] != record.texture[face].c_str())
            return false;
    const ZEPH::Color& minimap = config.colorInMinimap;
    return sameAsRead(static_cast<const QUADRON::BlockConfig&>(config), record) &&
           config.renderPass == record.renderPass && config.renderable == record.renderable &&
           config.isOpaqueFullCube == record.isOpaqueFullCube &&
           config.color == ZEPH::Color(record.color[0], record.color[1], record.color[2], record.color[3]) &&
           config.lightOpacityS == record.lightOpacity && config.lightEmitted == record.lightEmitted &&
           config.hasStud == record.hasStud &&
           std::array<float, 3>{minimap.r, minimap.g, minimap.b} == record.colorInMinimap &&
           config.colorScale == record.colorScale && config.cullIfAdjacentOpaque == record.cullIfAdjacentOpaque;
}

enum class Reader
{
    Registration,
    Walk,
};

// Registers every table through the manager (or walks it) against the hand-written reader (or
// that reader looking up every key).
template <typename Manager, Reader Ours = Reader::Registration, bool EveryKeyReference = false>
void timeBlockRegistration(benchmark::State& state)
{
    // A game's media, whose "debug.png" gives the client's records their first minimap colour,
    // read once a process: before the timed runs.
    static Bench::GameMedia media(PELORIN_MEDIA_ROOT, "block-config");
    QUADRON::BlockConfigManagerClient::placeholderMinimapColor();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dostring(L, BlockTablesScript) != LUA_OK)
    {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    const int tables = lua_gettop(L);
    Manager blocks(nullptr);
    std::vector<HandBlockRecord> records(BlockTableCount);
    ScriptBench::timePairedRuns(state, BlockTableCount, "lua_getfield", [&](bool ours) {
        for (int id = 1; id <= BlockTableCount; ++id)
        {
            lua_rawgeti(L, tables, id);
            HandBlockRecord& record = records[std::size_t(id - 1)];
            if (ours && Ours == Reader::Walk)
                walkReadingValues(L, lua_gettop(L), record);
            else if (ours)
                blocks.loadBlockConfig(L, id, -1, false);
            else if (EveryKeyReference)
                readEveryRegisteredKey(L, lua_gettop(L), record);
            else
                readHandBlockRecord(L, lua_gettop(L), record);
            lua_settop(L, tables);
        }
        benchmark::ClobberMemory();
    });
    if constexpr (Ours == Reader::Registration && !EveryKeyReference)
        for (int id = 1; id <= BlockTableCount; ++id)
        {
            using Record = std::conditional_t<std::is_same_v<Manager, QUADRON::BlockConfigManager>,
                                              QUADRON::BlockConfig, QUADRON::BlockConfigClient>;
            const auto config = blocks.getConfig(id, false);
            if (!sameAsRead(static_cast<const Record&>(*config), records[std::size_t(id - 1)]))
            {
                state.SkipWithError(("registration and the hand-written reader differ at block " +
                                     std::to_string(id)).c_str());
                break;
            }
        }
    lua_close(L);
}

void BM_RegisterBlockTablesOfTwelveKeys(benchmark::State& state)
{
    timeBlockRegistration<QUADRON::BlockConfigManagerClient>(state);
}

// The logic table's share of the client's registration: its keys, collider and triggers.
void BM_RegisterLogicBlockTablesOfTwelveKeys(benchmark::State& state)
{
    timeBlockRegistration<QUADRON::BlockConfigManager>(state);
}

// The floor of any reader that walks: the walk and the value reads alone.
void BM_WalkReadingValuesOfTwelveKeyTables(benchmark::State& state)
{
    timeBlockRegistration<QUADRON::BlockConfigManagerClient, Reader::Walk>(state);
}

void BM_RegisterBlockTablesAgainstEveryKeyLookedUp(benchmark::State& state)
{
    timeBlockRegistration<QUADRON::BlockConfigManagerClient, Reader::Registration, true>(state);
}
}

BENCHMARK(BM_RegisterBlockTablesOfTwelveKeys);
BENCHMARK(BM_RegisterLogicBlockTablesOfTwelveKeys);
BENCHMARK(BM_WalkReadingValuesOfTwelveKeyTables);
BENCHMARK(BM_RegisterBlockTablesAgainstEveryKeyLookedUp);
