/*
 * Draws head text that has already been laid out, as quads in one flat frame turned to the camera.
 * The short drawHeadText supplies the active camera and the person view, the long one decides
 * whether to draw and builds the matrix, and drawCharacters writes the quads, with pictures and
 * font glyphs going to different renderables. The person view comes from a replaceable function
 * held in a static slot.
 */
#include "client/objectrender/BillboardQuads.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/WorldTextBatches.h"
#include "engine/config/GlobalProperty.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// The game settings' person view that looks at the player from the front.
constexpr std::int32_t FrontPersonView = 2;
constexpr float HeadTextLiftPerUnit = 0.02f;

std::function<std::int32_t()>& personViewSourceSlot()
{
    static std::function<std::int32_t()> s_source;
    return s_source;
}

BillboardQuads::QuadColours packedColours(const CharacterInfo& quad)
{
    // Corners top-left, top-right, bottom-left, bottom-right.
    return {quad.packedColors[2], quad.packedColors[3], quad.packedColors[1], quad.packedColors[0]};
}
}

void HeadTextRenderer::setPersonViewSource(std::function<std::int32_t()> source)
{
    personViewSourceSlot() = std::move(source);
}

std::int32_t HeadTextRenderer::personView()
{
    // The source is asked on each call, so a changed setting shows at the next draw. Without one
    // the answer is 0, which does not select the front view.
    const auto& source = personViewSourceSlot();
    return source ? source() : 0;
}

void HeadTextRenderer::drawHeadText(const CharacterInfoList& glyphs, const ZEPH::Vector3& position,
                                    bool scaleWithDistance, float baseScale)
{
    if (glyphs.empty())
        return;
    if (const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera())
        drawHeadText(glyphs, position, scaleWithDistance, baseScale, *camera, personView());
}

void HeadTextRenderer::drawHeadText(const CharacterInfoList& glyphs, const ZEPH::Vector3& position,
                                    bool scaleWithDistance, float baseScale, const ZEPH::Camera& camera,
                                    std::int32_t personView)
{
    ObjectRenderManager* manager = ObjectRenderManager::Instance();
    if (glyphs.empty() || manager == nullptr)
        return;
    const ZEPH::GlobalProperty* properties = ZEPH::GlobalProperty::Instance();
    // Without a property store the text counts as enabled.
    if (properties != nullptr && properties->getProperty<bool>("DisableRenderHeadText"))
        return;
    // Uses the camera's own view direction, not the line from camera to text as the health bars
    // do, so texts drawn with one camera share the same facing.
    const ZEPH::Vector3 direction = BillboardQuads::viewDirection(camera);
    if (std::fabs(direction.y) > BillboardQuads::SteepLimit)
        return;
    const float distance = camera.getPosition().distance(position);
    ZEPH::Matrix4 matrix = BillboardQuads::facingMatrix(position, direction, personView == FrontPersonView);
    if (scaleWithDistance)
        growWithDistance(matrix, distance, baseScale);
    drawCharacters(glyphs, matrix, *manager);
}

void HeadTextRenderer::growWithDistance(ZEPH::Matrix4& matrix, float distance, float baseScale)
{
    BillboardQuads::scaleAxes(matrix, BillboardQuads::distanceScale(distance, baseScale));
    // Lifts along world Y by four times the health bar's rate: at 10 units the text rises by 0.2
    // and a bar by 0.05.
    matrix.m[13] += distance * HeadTextLiftPerUnit;
}

void HeadTextRenderer::drawCharacters(const CharacterInfoList& glyphs, const ZEPH::Matrix4& matrix,
                                      ObjectRenderManager& manager)
{
    const BillboardQuads::FramePoints frame(matrix);
    WorldTextBatches batches(manager);
    // The list order matters: layout puts outline and weight copies ahead of their glyph, so the
    // glyph is written after them.
    for (const CharacterInfo& quad : glyphs)
    {
        std::uint8_t* out = nullptr;
        if (quad.isImage)
        {
            // A picture not yet loaded is left out of this draw only; its place in the line stays
            // empty because the layout already advanced past it.
            if (quad.texture == nullptr || !quad.texture->isLoaded())
                continue;
            ZEPH::StandardRenderable* pictures = manager.getStandardRenderable(quad.texture, 1);
            out = pictures != nullptr ? BillboardQuads::takeQuad(*pictures) : nullptr;
        }
        else
            out = batches.takeGlyphQuad(quad.texture);
        if (out != nullptr)
            BillboardQuads::writeTexturedQuad(out, frame, quad.x, quad.y, quad.width, quad.height,
                                              packedColours(quad), quad.uv[0], quad.uv[1], quad.uv[2], quad.uv[3]);
    }
}
}
