#pragma once

#include "client/textureatlas/TextureAtlas.h"

namespace QUADRON
{
// One image file used whole as an atlas. Its one sprite covers the texture and is indexed under
// the atlas name; a file that does not load leaves the atlas with its texture and no sprite.
class SingleFileTextureAtlas : public TextureAtlas
{
public:
    static constexpr std::uint32_t TextureUsage = 36;

    SingleFileTextureAtlas(const ZEPH::String& atlasName, const ZEPH::String& imagePath);
};
}
