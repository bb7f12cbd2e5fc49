#pragma once

#include "engine/memory/String.h"
#include "engine/scene/AbstractScene.h"

#include <vector>

struct lua_State;

namespace QUADRON
{
// The part texture table: every known material texture of a CSG part gets a layer, the 21
// built-in ones first, then those that the game's scripts add.
class PartMaterialMapping
{
public:
    static constexpr int BuiltInCount = 21;

    // The built-in entries, then element j of the table's array part at 21 + j: a string or
    // number as its text, anything else as the empty name; a repeated name takes the later
    // layer. A value that is not a table adds nothing.
    static ZEPH::AbstractScene::MaterialMappings build(lua_State* L, int tableIndex);
    static ZEPH::AbstractScene::MaterialMappings buildBuiltIn();
    // The file names by layer: the texture set of the batch renderers.
    static std::vector<ZEPH::String> textureSet(const ZEPH::AbstractScene::MaterialMappings& mappings);
};
}
