#pragma once

#include "engine/math/Rect.h"

#include <cstdint>

namespace ZEPH
{
class GUIFont;
class Texture;
}

namespace QUADRON
{
// A font glyph as the world's texts place it: its image's size and offset from the pen (y
// down: minus its height above the baseline) times the text's scale, texture rectangle,
// texture and advance.
struct WorldGlyph
{
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float advance = 0.0f;
    // Left, top, right, bottom.
    ZEPH::Rect uv;
    ZEPH::Texture* texture = nullptr;

    // False for a unit the font draws nothing for.
    bool find(ZEPH::GUIFont& font, std::uint16_t unit, float scale);
};
}
