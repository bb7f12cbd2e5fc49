/*
 * Fills a client block record from its Lua configuration table. parseConfig lets the base class
 * read its part, then readClientKeys reads the rendering keys, and publishLight passes the outcome
 * to the light table. The order in readClientKeys matters: the render pass decides how quads and
 * face textures are read, a complete quad model replaces the face textures, and the light defaults
 * depend on which of the two was used. The readers work on the table's own Lua stack and bring it
 * back to its former height before they return.
 */
#include "client/block/BlockConfigManagerClient.h"

#include "engine/script/ScriptFloat.h"
#include "logic/configtable/ConfigTableReader.h"

#include <lua.hpp>

#include <charconv>
#include <cstdint>

namespace QUADRON
{
namespace
{
float numberField(lua_State* L, int table, const char* key, float absent)
{
    // A missing key still pushes nil, so the pop below is due in both cases.
    const bool present = lua_getfield(L, table, key) != LUA_TNIL;
    const float value = present ? LUA_REGISTER::readFloat(L, -1) : absent;
    lua_pop(L, 1);
    return value;
}

// An array {r, g, b, a}: a missing r, g or b is 0, a missing a is 1. A value that is not a
// table counts as absent. The four elements are pushed together and cut back once. Inline, so
// that the key is a literal where it is read.
[[gnu::always_inline]] inline void readBlockColor(const ConfigTableReader& table, const char* key, ZEPH::Color& out)
{
    if (!table.pushSubtable(key))
        return;
    lua_State* L = table.getState();
    const int color = lua_gettop(L);
    // Without room for four more values the colour keeps what it had; the subtable that
    // pushSubtable left is still to be popped.
    if (!lua_checkstack(L, 4))
    {
        lua_pop(L, 1);
        return;
    }
    // A missing element is pushed as nil, so element n sits at color + n whatever the array holds.
    for (lua_Integer element = 1; element <= 3; ++element)
        lua_rawgeti(L, color, element);
    const bool hasAlpha = lua_rawgeti(L, color, 4) != LUA_TNIL;
    out = ZEPH::Color(LUA_REGISTER::readFloat(L, color + 1), LUA_REGISTER::readFloat(L, color + 2),
                      LUA_REGISTER::readFloat(L, color + 3), hasAlpha ? LUA_REGISTER::readFloat(L, color + 4) : 1.0f);
    // One below the subtable's index, so the subtable goes together with its four elements.
    lua_settop(L, color - 1);
}

// Entries {r =, g =, b =, a =} while they are tables; a missing component is 0, alpha 1.
void readFrameColors(const ConfigTableReader& table, std::vector<ZEPH::Color>& out)
{
    if (!table.pushSubtable("frameColors"))
        return;
    lua_State* L = table.getState();
    const int colors = lua_gettop(L);
    // The first element that is not a table ends the list: two colours, then false, then a third
    // colour gives two. Colours are appended to what the vector already holds.
    for (lua_Integer element = 1; lua_rawgeti(L, colors, element) == LUA_TTABLE; ++element)
    {
        const int entry = lua_gettop(L);
        out.emplace_back(numberField(L, entry, "r", 0.0f), numberField(L, entry, "g", 0.0f),
                         numberField(L, entry, "b", 0.0f), numberField(L, entry, "a", 1.0f));
        lua_pop(L, 1);
    }
    // The element that ended the loop is still on the stack above the array, hence two.
    lua_pop(L, 2);
}

// The name takes precedence: once "renderPassName" is read, the old number is not looked at, even
// if the name is not listed. An unlisted name or number leaves the pass as it was. An old
// "renderPass" of 12 becomes SOLID_PURE_COLOR, which is 4.
void readRenderPass(const ConfigTableReader& table, std::int32_t& renderPass)
{
    ZEPH::String name;
    if (table.read("renderPassName", name))
    {
        renderPassFromName(name, renderPass);
        return;
    }
    std::int32_t number = 0;
    if (table.read("renderPass", number))
        renderPassFromOldNumber(number, renderPass);
}

// Six hexadecimal digits "RRGGBB", nothing else (no sign, spaces or prefix); else unchanged.
void readMinimapColor(const ConfigTableReader& table, ZEPH::Color& out)
{
    // Set first, so that a missing or malformed text leaves the placeholder's colour and not the
    // record's earlier one.
    out = BlockConfigManagerClient::placeholderMinimapColor();
    ZEPH::String text;
    if (table.read("colorInMinimap", text) && text.size() == 6)
    {
        // from_chars into an unsigned value takes digits only: no sign, spaces or prefix.
        std::uint32_t value = 0;
        const char* end = text.data() + text.size();
        const std::from_chars_result parsed = std::from_chars(text.data(), end, value, 16);
        // Parsing stops at the first character that is no hexadecimal digit without reporting an
        // error, so the end is compared too: "12xy56" would otherwise pass as 0x12.
        if (parsed.ec == std::errc() && parsed.ptr == end)
        {
            // "FF8000" gives 255, 128 and 0, so r = 1, g is about 0.502 and b = 0.
            out.r = float((value >> 16) & 255) / 255.0f;
            out.g = float((value >> 8) & 255) / 255.0f;
            out.b = float(value & 255) / 255.0f;
        }
    }
    // Applies to the placeholder as well, whose alpha is NotGiven when its image did not open.
    out.a = 1.0f;
}

// Needs the final render pass: a pure colour block takes the white texture on all faces and its
// "texture" key is ignored. Without a "texture" table the names in the record stay.
void readFaceTextures(const ConfigTableReader& table, BlockConfigClient& config)
{
    if (config.renderPass == SOLID_PURE_COLOR)
    {
        config.faceTextures.fill("white.png");
        return;
    }
    if (!table.pushSubtable("texture"))
        return;
    lua_State* L = table.getState();
    const int textures = lua_gettop(L);
    // All six faces are pushed together and cut back once.
    if (!lua_checkstack(L, int(config.faceTextures.size())))
    {
        lua_pop(L, 1);
        return;
    }
    for (std::size_t face = 0; face < config.faceTextures.size(); ++face)
    {
        const int type = lua_rawgeti(L, textures, lua_Integer(face + 1));
        std::size_t length = 0;
        // The type is tested first, so nil, booleans and tables leave length at 0 and end up as
        // "empty.png", like an empty string. A number is converted on the stack, not in the table:
        // 7 becomes "7".
        const char* text = (type == LUA_TSTRING || type == LUA_TNUMBER) ? lua_tolstring(L, -1, &length) : nullptr;
        if (length != 0)
            config.faceTextures[face].assign(text, length);
        else
            config.faceTextures[face] = "empty.png";
    }
    lua_settop(L, textures - 1);
}

// Must run after parseQuads, which clears usesFaceTextures. A quad model lets light through: an
// opacity of 15 becomes 1, while 0 stays 0. The keys for single channels are read afterwards and
// are not reduced.
void readLight(const ConfigTableReader& table, BlockConfigClient& config)
{
    std::int32_t opacity = 15;
    table.read("lightOpacity", opacity);
    if (opacity != 0 && !config.usesFaceTextures)
        opacity = 1;
    config.lightOpacityS = config.lightOpacityR = config.lightOpacityG = config.lightOpacityB = opacity;
    table.read("lightOpacityS", config.lightOpacityS);
    table.read("lightOpacityR", config.lightOpacityR);
    table.read("lightOpacityG", config.lightOpacityG);
    table.read("lightOpacityB", config.lightOpacityB);

    table.read("lightEmitted", config.lightEmitted);
    // The common level is spread before the channels are read: lightEmitted = 10 with
    // lightEmittedR = 3 gives 3, 10, 10.
    config.lightEmittedR = config.lightEmittedG = config.lightEmittedB = config.lightEmitted;
    table.read("lightEmittedR", config.lightEmittedR);
    table.read("lightEmittedG", config.lightEmittedG);
    table.read("lightEmittedB", config.lightEmittedB);
}
}

void BlockConfigManagerClient::readClientKeys(const ConfigTableReader& table, BlockConfigClient& config)
{
    table.read("isOpaqueFullCube", config.isOpaqueFullCube);
    table.read("renderable", config.renderable);
    readBlockColor(table, "color", config.color);
    table.read("reflectSkyBox", config.reflectSkyBox);
    table.read("willLodCull", config.willLodCull);
    table.read("colorScale", config.colorScale);
    table.read("emissionScale", config.emissionScale);
    table.read("isCalculateAdjacentQuadCull", config.isCalculateAdjacentQuadCull);
    table.read("cullIfAdjacentOpaque", config.cullIfAdjacentOpaque);
    table.read("cullIfAdjacentRenderable", config.cullIfAdjacentRenderable);
    // The default follows the isOpaqueFullCube read above; the table's own key can then override
    // it.
    config.emitLightInMaxLightMode = !config.isOpaqueFullCube;
    table.read("emitLightInMaxLightMode", config.emitLightInMaxLightMode);
    table.read("hasStud", config.hasStud);
    readBlockColor(table, "studTopColor", config.studTopColor);
    readBlockColor(table, "studSideColor", config.studSideColor);
    table.read("studDensity", config.studDensity);
    table.read("studYOffset", config.studYOffset);

    readRenderPass(table, config.renderPass);
    readMinimapColor(table, config.colorInMinimap);
    if (!parseQuads(config, table))
        readFaceTextures(table, config);
    readFrameColors(table, config.frameColors);
    // Compares each quad's pass with the block's, so both must be final by now.
    countSubRenderPasses(config);
    readLight(table, config);
}

void BlockConfigManagerClient::parseConfig(BlockConfig& record, const ConfigTableReader& table)
{
    BlockConfigManager::parseConfig(record, table);
    BlockConfigClient& config = BlockConfigClient::fromConfig(record);
    if (table.isTable())
        readClientKeys(table, config);
    // Runs for a value that is not a table too, so the light table matches the record after each
    // parse.
    publishLight(config);
}
}
