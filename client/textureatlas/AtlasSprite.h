#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class Image;
class Texture;
}

namespace QUADRON
{
// One image inside an atlas: its pixel rectangle in the atlas texture and the texture
// coordinates of the rectangle's edges. Sprites are copied by value into their atlas's table.
class AtlasSprite : public ZEPH::AllocatedObject<>
{
public:
    // Provided, so that a table's emplace_back sets the members once instead of zeroing the
    // record first.
    AtlasSprite() noexcept {}

    float lerpU(float t) const { return m_fLeftU + (m_fRightU - m_fLeftU) * t; }
    float lerpV(float t) const { return m_fTopV + (m_fBottomV - m_fTopV) * t; }
    float getLeftU() const { return m_fLeftU; }
    float getTopV() const { return m_fTopV; }
    float getRightU() const { return m_fRightU; }
    float getBottomV() const { return m_fBottomV; }

    // The coordinates from the rectangle and the texture's size. A texture without a size is
    // reported as an engine error and counts as 1 pixel wide or high.
    void caculate();
    // The source image named by the sprite, owned by the caller; null when it does not open.
    ZEPH::Image* openImage() const;

    ZEPH::String name;
    // Left empty by the register; shown in the invalid-texture report.
    ZEPH::String nameSpace;
    ZEPH::String atlasTexturName;
    std::int32_t tag = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t sourceWidth = 1;
    std::int32_t sourceHeight = 1;
    // Not owned: the atlas texture.
    ZEPH::Texture* texture = nullptr;

private:
    float m_fLeftU = 0.0f;
    float m_fTopV = 0.0f;
    float m_fRightU = 0.0f;
    float m_fBottomV = 0.0f;
};
}
