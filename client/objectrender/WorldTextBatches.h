#pragma once

#include <cstdint>

namespace ZEPH
{
class Texture;
struct FontRenderable;
}

namespace QUADRON
{
class ObjectRenderManager;

// The font renderable of the glyphs a world text draws in a row: the last one is asked again
// only when the texture changes or it fills, so a text of one texture walks the pool once.
class WorldTextBatches
{
public:
    // The pass key of world texts, bars and bubbles.
    static constexpr std::uint8_t PassKey = 1;

    explicit WorldTextBatches(ObjectRenderManager& manager)
        : m_manager(manager)
    {
    }

    // The next free quad of the texture's font renderable, counted as taken; null without one.
    std::uint8_t* takeGlyphQuad(ZEPH::Texture* texture);

private:
    ObjectRenderManager& m_manager;
    ZEPH::FontRenderable* m_pCurrent = nullptr;
};
}
