/*
 * Builds the table from texture name to layer and turns it back into a list of names indexed by
 * layer. build starts from the built-in entries and lets script names add to or override them;
 * textureSet then inverts the result, so a layer number means the same in both forms.
 */
#include "client/scene/PartMaterialMapping.h"
#include "engine/script/ContainerTables.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>

namespace QUADRON
{
namespace
{
// A name's position is its layer, so reordering the list moves textures to other layers.
constexpr const char* kBuiltInPartTextures[PartMaterialMapping::BuiltInCount] = {
    "part_suliao.tga",    "part_gangban.tga",  "part_muban.tga",      "part_caodi.tga",       "part_bingkuai.tga",
    "part_eluanshi.tga",  "part_shiban.tga",   "part_zhuankuai.tga",  "part_ditan.tga",       "part_shuini.tga",
    "part_shatu.tga",     "part_dalishi.tga",  "part_mutou.tga",      "part_xiushijinshu.tga", "part_huawenban.tga",
    "part_xibo.tga",      "part_buliao.tga",   "part_huagangyan.tga", "part_luanshi.tga",     "part_boli.tga",
    "part_shihuizhuan.tga"};
}

ZEPH::AbstractScene::MaterialMappings PartMaterialMapping::buildBuiltIn()
{
    ZEPH::AbstractScene::MaterialMappings mappings;
    mappings.max_load_factor(1.0f);
    mappings.rehash(8);
    for (int layer = 0; layer < BuiltInCount; ++layer)
        mappings[kBuiltInPartTextures[layer]] = layer;
    return mappings;
}

ZEPH::AbstractScene::MaterialMappings PartMaterialMapping::build(lua_State* L, int tableIndex)
{
    ZEPH::AbstractScene::MaterialMappings mappings = buildBuiltIn();
    if (L == nullptr || !lua_istable(L, tableIndex))
        return mappings;
    // A relative index such as -1 would name the pushed element once the loop has put one on the
    // stack.
    const int table = lua_absindex(L, tableIndex);
    const lua_Integer count = LUA_REGISTER::readRawArrayLength(L, table, "a list of material names");
    for (lua_Integer j = 0; j < count; ++j)
    {
        lua_rawgeti(L, table, j + 1);
        std::string name;
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
        {
            std::size_t length = 0;
            // Converting a number changes the stack slot in place; that slot is a copy, so the
            // script's table keeps its number.
            const char* text = lua_tolstring(L, -1, &length);
            name.assign(text, length);
        }
        // Popped only after the text is copied, since the pointer is good only while the value is
        // on the stack.
        lua_pop(L, 1);
        // For a list of "a.tga" and "part_boli.tga", the first gets layer 21 and the second moves
        // from 19 to 22; textureSet then returns 23 names with number 19 empty.
        mappings[name] = BuiltInCount + static_cast<std::int32_t>(j);
    }
    return mappings;
}

std::vector<ZEPH::String> PartMaterialMapping::textureSet(const ZEPH::AbstractScene::MaterialMappings& mappings)
{
    // As long as the largest layer: a script name that replaced a built-in one leaves that
    // layer without a name.
    std::size_t count = 0;
    for (const auto& [name, layer] : mappings)
    {
        if (layer >= 0)
            count = std::max(count, static_cast<std::size_t>(layer) + 1);
    }
    std::vector<ZEPH::String> names(count);
    for (const auto& [name, layer] : mappings)
    {
        if (layer >= 0 && static_cast<std::size_t>(layer) < names.size())
            names[static_cast<std::size_t>(layer)] = name.c_str();
    }
    return names;
}
}
