#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ZEPH
{
class Camera;
class GUIFont;
class Texture;
}

namespace QUADRON
{
// One glyph of a health bar's text, in the bar's flat frame.
struct HpCharacterInfo
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Red in bits 0-7, alpha in 24-31.
    std::uint32_t color = 0;
    float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Not owned: the glyph atlas page.
    ZEPH::Texture* texture = nullptr;
};

using HpCharacterList = std::vector<HpCharacterInfo, ZEPH::SA<HpCharacterInfo>>;

// One bar queued for this frame.
struct HeadHpRendererInfo
{
    float distance = 0.0f;
    float ratio = 0.0f;
    // Red lowest.
    std::uint32_t color = 0;
    float width = 0.0f;
    float height = 0.0f;
    // The owner's glyphs, which must stay as they are until the frame's renderHeadHps.
    std::span<const HpCharacterInfo> glyphs;
    // Rows: X axis, Y axis, Z axis, translation.
    ZEPH::Matrix4 world;
};

// Health bars above entities: queued during the frame, drawn far to near once a frame by the
// world renderer's object pass. Main thread.
class HeadHpRenderer
{
public:
    enum TextType : std::int32_t
    {
        NoText = 0,
        // "current/max", both rounded up.
        Values = 1,
        // The percentage, rounded up.
        Percentage = 2,
    };

    // The bar's text in the font "HT24" (else the default one); out is emptied for any other
    // type, or without a font. Values past the int range are clamped and a maximum of 0 or
    // less gives "0%".
    static void buildHpText(float current, float max, std::int32_t type, std::uint32_t color, HpCharacterList& out);
    static void buildHpText(float current, float max, std::int32_t type, std::uint32_t color, HpCharacterList& out,
                            ZEPH::GUIFont& font);
    // The text buildHpText lays out.
    static std::string hpText(float current, float max, std::int32_t type);

    // Queues a bar facing the current camera; nothing for a zero size or a steep view.
    static void addHeadHp(float ratio, std::uint32_t color, const ZEPH::Vector3& position, float width, float height,
                          const HpCharacterList& glyphs, bool scaleWithDistance);
    static void addHeadHp(float ratio, std::uint32_t color, const ZEPH::Vector3& position, float width, float height,
                          const HpCharacterList& glyphs, bool scaleWithDistance, const ZEPH::Camera& camera);
    // Draws the queued bars, farthest first, and empties the queue.
    static void renderHeadHps();
    static void renderHeadHp(const HeadHpRendererInfo& bar);

    // The bars queued this frame, in the order they came.
    static std::span<const HeadHpRendererInfo> queue() { return {s_queue.data(), s_queue.size()}; }

private:
    // Kept from frame to frame with their room; the standard allocator, as they outlive the
    // engine's.
    static std::vector<HeadHpRendererInfo> s_queue;
    static std::vector<const HeadHpRendererInfo*> s_drawOrder;
};
}
