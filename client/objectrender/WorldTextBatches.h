#pragma once

#include "engine/tesspass/TessRenderables.h"

#include <cstdint>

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
    // Inline: every glyph of every world text asks.
    std::uint8_t* takeGlyphQuad(ZEPH::Texture* texture)
    {
        ZEPH::FontRenderable* current = m_pCurrent;
        if (current == nullptr || current->texture != texture || current->quadCount >= current->quadCapacity ||
            current->quads == nullptr)
            return takeFromManager(texture);
        return current->quads + std::uint32_t(current->quadCount++) * ZEPH::FontRenderable::QuadBytes;
    }

private:
    std::uint8_t* takeFromManager(ZEPH::Texture* texture);

    ObjectRenderManager& m_manager;
    ZEPH::FontRenderable* m_pCurrent = nullptr;
};
}
