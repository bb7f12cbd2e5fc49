#pragma once

#include "engine/memory/String.h"
#include "engine/scene/AbstractScene.h"

#include <cstdint>
#include <vector>

struct lua_State;

namespace ZEPH
{
class Texture;
}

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
    // The file names by layer, up to the largest layer: the texture set of the batch renderers.
    // A layer no entry holds any more has the empty name.
    static std::vector<ZEPH::String> textureSet(const ZEPH::AbstractScene::MaterialMappings& mappings);

    static constexpr std::uint32_t ArrayLayerSize = 128;
    // "PartTextureArray": one RGBA8 layer of 128 x 128 per layer of the texture set, layer n the
    // image of the file named for it, resized to 128 x 128 when it has another size; a missing
    // file or name leaves its layer unset. None below OpenGL ES 3 or without a texture manager.
    // The caller holds one reference.
    static ZEPH::Texture* createTextureArray(const ZEPH::AbstractScene::MaterialMappings& mappings,
                                             std::int32_t glesVersion);
};
}
