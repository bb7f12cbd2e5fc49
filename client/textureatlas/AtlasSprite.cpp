/*
 * Turns a sprite's pixel rectangle into texture coordinates and opens its source image by name.
 * caculate() reads the rectangle and the texture's size as they are at the call, so it must run
 * again after either changes.
 */
#include "client/textureatlas/AtlasSprite.h"

#include "engine/image/Image.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/texture/Texture.h"

namespace QUADRON
{
void AtlasSprite::caculate()
{
    std::int32_t texWidth = texture != nullptr ? std::int32_t(texture->getWidth()) : 0;
    std::int32_t texHeight = texture != nullptr ? std::int32_t(texture->getHeight()) : 0;
    if (texWidth == 0 || texHeight == 0)
    {
        static constexpr const char* report =
            "ENGINE_EXCEPTION----------------\n\tAtlasSprite::caculate()\n\tinvalid texture, texWidth:%d, "
            "texHeight:%d, name:%s, nameSpace:%s, atlasTexturName:%s";
        ZEPH::reportError(report, texWidth, texHeight, name.c_str(), nameSpace.c_str(), atlasTexturName.c_str());
        ZEPH_LOG_ERROR(report, texWidth, texHeight, name.c_str(), nameSpace.c_str(), atlasTexturName.c_str());
        // One pixel stands in for a missing side, so the divisions below stay finite; the
        // coordinates then equal the pixel numbers.
        texWidth = texWidth == 0 ? 1 : texWidth;
        texHeight = texHeight == 0 ? 1 : texHeight;
    }
    const float invW = 1.0f / float(texWidth);
    const float invH = 1.0f / float(texHeight);
    m_fLeftU = float(x) * invW;
    m_fTopV = float(y) * invH;
    // The right edge lies one past the last pixel: x 16 and width 32 in a 512-pixel texture give
    // 0.03125 to 0.09375.
    m_fRightU = float(x + width) * invW;
    m_fBottomV = float(y + height) * invH;
}

ZEPH::Image* AtlasSprite::openImage() const
{
    const ZEPH::ImageManager* images = ZEPH::ImageManager::Instance();
    return images != nullptr ? images->openImage(name) : nullptr;
}
}
