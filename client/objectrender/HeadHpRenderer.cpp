/*
 * Builds the text of health bars and draws bars and text as quads facing the camera. buildHpText
 * turns health into glyph quads centred on x = 0, which the caller keeps; addHeadHp queues a bar
 * with its world matrix and a span over those glyphs, not a copy. Once a frame renderHeadHps sorts
 * the queue, passes the bars to renderHeadHp and empties it, so a bar must be added again for each
 * frame that shows it. The queue is static and shared by all callers.
 */
#include "client/objectrender/HeadHpRenderer.h"

#include "client/objectrender/BillboardQuads.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/WorldGlyph.h"
#include "client/objectrender/WorldTextBatches.h"
#include "engine/gui/GUIString.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessRenderables.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace QUADRON
{
std::vector<HeadHpRendererInfo> HeadHpRenderer::s_queue;
std::vector<const HeadHpRendererInfo*> HeadHpRenderer::s_drawOrder;

namespace
{
constexpr float TextHeight = 0.2f;
constexpr float TextDrop = 0.05f;
// Taken off the whole width and height, which leaves a margin of 0.025 on each side of the fill.
constexpr float FillInset = 0.05f;
constexpr std::uint32_t Background = 0xFF333333u;
constexpr std::uint32_t Opaque = 0xFF000000u;
constexpr float BarLiftPerUnit = 0.005f;

// Rounded up and held to the int range; not a number reads as 0.
long long ceilToInt(double value)
{
    // std::clamp would pass a NaN through, and converting that to an integer is undefined. The
    // clamp below likewise keeps the cast within range.
    if (std::isnan(value))
        return 0;
    return static_cast<long long>(std::clamp(std::ceil(value), double(INT_MIN), double(INT_MAX)));
}
}

std::string HeadHpRenderer::hpText(float current, float max, std::int32_t type)
{
    if (type == Values)
        return std::to_string(ceilToInt(current)) + "/" + std::to_string(ceilToInt(max));
    if (type == Percentage)
    {
        // A bar of no maximum (an entity configured without health) is empty, not a division by 0.
        if (!(max > 0.0f) || !std::isfinite(max))
            return "0%";
        // Rounding up keeps a sliver of health visible: 1 of 300 is 0.33 and reads "1%", not "0%".
        return std::to_string(ceilToInt(double(current) / double(max) * 100.0)) + "%";
    }
    return std::string();
}

void HeadHpRenderer::buildHpText(float current, float max, std::int32_t type, std::uint32_t color,
                                 HpCharacterList& out)
{
    out.clear();
    // Checked before the font lookup, so a bar without text costs no search.
    if (type != Values && type != Percentage)
        return;
    ZEPH::GUIFontManager* fonts = ZEPH::GUIFontManager::Instance();
    ZEPH::GUIFont* font = fonts != nullptr ? fonts->GetFont(ZEPH::GUIString("HT24")) : nullptr;
    if (font != nullptr)
        buildHpText(current, max, type, color, out, *font);
}

void HeadHpRenderer::buildHpText(float current, float max, std::int32_t type, std::uint32_t color,
                                 HpCharacterList& out, ZEPH::GUIFont& font)
{
    out.clear();
    const std::string text = hpText(current, max, type);
    const float fontHeight = font.GetFontHeight();
    // Written as a negated comparison so that a NaN height is refused along with zero and negative
    // ones before the division.
    if (text.empty() || !(fontHeight > 0.0f))
        return;
    // Brings the font's height to 0.2 world units: a font height of 20 gives a scale of 0.01.
    const float scale = TextHeight / fontHeight;
    float pen = 0.0f;
    for (const char character : text)
    {
        WorldGlyph glyph;
        // A character the font lacks is dropped without moving the pen, so its neighbours close
        // up.
        if (!glyph.find(font, std::uint16_t(static_cast<unsigned char>(character)), scale))
            continue;
        HpCharacterInfo info;
        info.width = glyph.width;
        info.height = glyph.height;
        info.x = pen + glyph.offsetX;
        info.y = -info.height - glyph.offsetY;
        info.color = color;
        info.uv[0] = glyph.uv.left;
        info.uv[1] = glyph.uv.top;
        info.uv[2] = glyph.uv.right;
        info.uv[3] = glyph.uv.bottom;
        info.texture = glyph.texture;
        out.push_back(info);
        pen += glyph.advance;
    }
    // The full width is known only once the last glyph is placed, hence the second pass. With a
    // pen of 0.6 the text moves left by 0.3 and spans about -0.3 to 0.3.
    for (HpCharacterInfo& info : out)
    {
        info.x -= pen * 0.5f;
        info.y -= TextDrop;
    }
}

void HeadHpRenderer::addHeadHp(float ratio, std::uint32_t color, const ZEPH::Vector3& position, float width,
                               float height, const HpCharacterList& glyphs, bool scaleWithDistance)
{
    if (const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera())
        addHeadHp(ratio, color, position, width, height, glyphs, scaleWithDistance, *camera);
}

void HeadHpRenderer::addHeadHp(float ratio, std::uint32_t color, const ZEPH::Vector3& position, float width,
                               float height, const HpCharacterList& glyphs, bool scaleWithDistance,
                               const ZEPH::Camera& camera)
{
    if (width == 0.0f || height == 0.0f)
        return;
    // The comparison is false for NaN, so that becomes 0 as negative ratios do; 1.7 becomes 1.
    ratio = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    const float distance = camera.getPosition().distance(position);
    ZEPH::Vector3 direction = position - camera.getPosition();
    direction.normalise();
    if (std::fabs(direction.y) > BillboardQuads::SteepLimit)
        return;
    // Appended only after the early returns, so the queue holds no half-filled bar.
    HeadHpRendererInfo& bar = s_queue.emplace_back();
    bar.distance = distance;
    bar.ratio = ratio;
    bar.color = color;
    bar.width = width;
    bar.height = height;
    bar.glyphs = std::span<const HpCharacterInfo>(glyphs.data(), glyphs.size());
    bar.world = BillboardQuads::facingMatrix(position, direction);
    if (scaleWithDistance)
    {
        BillboardQuads::scaleAxes(bar.world, BillboardQuads::distanceScale(distance, 1.0f));
        // Element 13 is the Y of the translation row, so the lift is along world Y: a bar 20 units
        // away rises by 0.1.
        bar.world.m[13] += distance * BarLiftPerUnit;
    }
}

void HeadHpRenderer::renderHeadHps()
{
    // The draw order points into s_queue, so nothing may add a bar between here and the end of the
    // drawing loop: growth could move the elements. The old pointers are dropped first, since the
    // last call emptied the queue they pointed into.
    s_drawOrder.clear();
    for (const HeadHpRendererInfo& bar : s_queue)
        s_drawOrder.push_back(&bar);
    // Equal distances keep the order they came in.
    std::stable_sort(s_drawOrder.begin(), s_drawOrder.end(),
                     [](const HeadHpRendererInfo* a, const HeadHpRendererInfo* b) { return a->distance > b->distance; });
    for (const HeadHpRendererInfo* bar : s_drawOrder)
        renderHeadHp(*bar);
    s_queue.clear();
}

void HeadHpRenderer::renderHeadHp(const HeadHpRendererInfo& bar)
{
    ObjectRenderManager* manager = ObjectRenderManager::Instance();
    if (manager == nullptr)
        return;
    ZEPH::WidgetRenderable* widget = manager->getWidgetRenderable(2, WorldTextBatches::PassKey);
    // Room for both quads is checked before either is taken, so a background is not left without
    // its fill. A bar that does not fit loses its text too.
    if (widget == nullptr || widget->quads == nullptr || widget->quadCapacity - widget->quadCount < 2)
        return;
    const BillboardQuads::FramePoints frame(bar.world);
    const float halfWidth = bar.width * 0.5f;
    const float halfHeight = bar.height * 0.5f;
    const float fillHalfWidth = (bar.width - FillInset) * 0.5f;
    const float fillHalfHeight = (bar.height - FillInset) * 0.5f;
    // The fill keeps its left edge and moves its right one. With a width of 1.05 the inner width
    // is 1, so a ratio of 0.25 puts the right edge at -0.25 and the fill runs from -0.5 to -0.25;
    // a ratio of 0 gives it no width.
    const float fillRight = (bar.ratio - 0.5f) * (bar.width - FillInset);
    const float corners[8][2] = {
        {halfWidth, halfHeight},       {-halfWidth, halfHeight},      {-halfWidth, -halfHeight},
        {halfWidth, -halfHeight},      {fillRight, fillHalfHeight},   {-fillHalfWidth, fillHalfHeight},
        {-fillHalfWidth, -fillHalfHeight}, {fillRight, -fillHalfHeight},
    };
    std::uint8_t* out = BillboardQuads::takeQuad(*widget);
    // Only reserves the second quad. The loop writes all eight vertices on from the first pointer,
    // so the two quads must lie next to each other.
    BillboardQuads::takeQuad(*widget);
    for (int i = 0; i < 8; ++i)
        out = BillboardQuads::writeColouredVertex(out, frame.at(corners[i][0], corners[i][1]),
                                                  i < 4 ? Background : bar.color | Opaque);
    WorldTextBatches batches(*manager);
    for (const HpCharacterInfo& glyph : bar.glyphs)
    {
        std::uint8_t* quad = batches.takeGlyphQuad(glyph.texture);
        // Drops this glyph alone; a later one may use another texture that still has room.
        if (quad == nullptr)
            continue;
        const BillboardQuads::QuadColours colours{glyph.color, glyph.color, glyph.color, glyph.color};
        BillboardQuads::writeTexturedQuad(quad, frame, glyph.x, glyph.y, glyph.width, glyph.height, colours,
                                          glyph.uv[0], glyph.uv[1], glyph.uv[2], glyph.uv[3]);
    }
}
}
