/*
 * Draws guide lines as rows of textured squares that slide along a line. renderArrowLine and
 * renderPathLine both check the line with measureLine, move a phase on with advancedPhase and
 * leave the quads to drawRow. They differ in the phase: arrow lines share m_fArrowPhase, while a
 * path line keeps one for its entity id. Each returns the number of squares drawn, 0 when the line
 * is rejected.
 */
#include "client/render/overlay/GuideLineRender.h"

#include "client/objectrender/BillboardQuads.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/math/Quaternion.h"
#include "engine/tesspass/TessRenderables.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr std::uint32_t GuideWhite = 0xFFFFFFFFu;

bool isPositiveNumber(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

// The phase moved on by the tick, within one spacing; a phase that went bad starts again.
float advancedPhase(float phase, float partialTick, float speed, float spacing)
{
    // With phase 0.9, partialTick 0.5, speed 0.4 and spacing 1, 1.1 wraps to 0.1. fmod keeps the
    // sign, so a negative speed can give a negative phase.
    const float moved = std::fmod(partialTick * speed + phase, spacing);
    return std::isfinite(moved) ? moved : 0.0f;
}

ZEPH::Texture* defaultGuideTexture()
{
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    if (atlases == nullptr)
        return nullptr;
    atlases->addSingleFileTextureAtlas("GuideLine", "guide_arrow.png", false);
    ZEPH::Texture* texture = atlases->findTextureByName("guide_arrow.png");
    // The result can still be null when neither image is found; drawRow then draws nothing.
    return texture != nullptr ? texture : atlases->findTextureByName("debug.png");
}
}

std::int32_t GuideLineRender::drawRow(const Row& row, const ArrowLine& line, ZEPH::Texture* texture) const
{
    ObjectRenderManager* objects = ObjectRenderManager::Instance();
    if (objects == nullptr || texture == nullptr)
        return 0;
    // Half a square's side, and also the first offset, so with phase 0 the first square begins
    // flush with the start of the line.
    const float h = line.spacing * 0.5f;
    const ZEPH::Quaternion along = ZEPH::Vector3(0.0f, 0.0f, -1.0f).getRotationTo(row.direction);
    std::int32_t drawn = 0;
    // The count limit as a count: the offset of arrow n reaches the limit exactly at n = maxCount,
    // where float sums would round either way. The loop also ends where the step no longer moves
    // the offset (a tiny spacing along a long line).
    std::int32_t index = 0;
    // A maxCount of 0 or less means no limit.
    for (float o = h; o < row.length && (line.maxCount <= 0 || index < line.maxCount) && o + row.step > o;
         o += row.step, ++index)
    {
        // The phase moves the squares but not the offsets, so the count stays the same while the
        // row slides. With length 5, phase 0.75 and offset 4.5 the sum 5.25 is clamped, and that
        // square rests at the end of the line.
        const float t = std::clamp((row.phase + o) / row.length, 0.0f, 1.0f);
        const ZEPH::Vector3 centre = row.from + (row.to - row.from) * t;
        ZEPH::Quaternion turn = along;
        if (line.faceCamera)
        {
            // The square's normal turned about the line toward the camera.
            const ZEPH::Vector3 normal = along * ZEPH::Vector3(0.0f, 1.0f, 0.0f);
            const ZEPH::Vector3 toEye = m_eye - centre;
            const ZEPH::Vector3 across = toEye - row.direction * toEye.dot(row.direction);
            // When the eye lies on the line there is no direction across it to turn to, and the
            // square keeps its plain orientation.
            if (across.squaredLength() > 1e-12f)
            {
                const float angle = std::atan2(row.direction.dot(normal.cross(across)), normal.dot(across));
                turn = ZEPH::Quaternion::fromAxisAngle(row.direction, angle) * along;
            }
        }
        ZEPH::StandardRenderable* batch = objects->getStandardRenderableClamped(texture, 1);
        std::uint8_t* out = batch != nullptr ? BillboardQuads::takeQuad(*batch) : nullptr;
        if (out == nullptr)
            break;
        const float corners[4][2] = {{h, h}, {h, -h}, {-h, -h}, {-h, h}};
        // u grows from local +z to -z, the axis that was turned onto the direction, so the image's
        // u axis points along the line.
        const float uvs[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
        for (int corner = 0; corner < 4; ++corner)
            out = BillboardQuads::writeTexturedVertex(
                out, centre + turn * ZEPH::Vector3(corners[corner][0], 0.0f, corners[corner][1]), GuideWhite,
                uvs[corner][0], uvs[corner][1]);
        ++drawn;
    }
    return drawn;
}

namespace
{
// The line's direction and length, shortened to the maximum; false when it is not drawn.
bool measureLine(const GuideLineRender::ArrowLine& line, bool force, ZEPH::Vector3& end, ZEPH::Vector3& direction,
                 float& length)
{
    const ZEPH::Vector3 d = line.end - line.start;
    length = d.length();
    // force lets a line under MinimumLength through, but not one of length 0: the last test still
    // rejects it, since drawRow divides by the length.
    if (!std::isfinite(length) || (length < GuideLineRender::MinimumLength && !force))
        return false;
    direction = length > 1e-8f ? d / length : d;
    end = line.end;
    // A line of length 30 with a maximum of 10 ends 10 from its start. A maximum of 0 or less
    // makes the final test fail, so nothing is drawn.
    if (length > line.maxLength)
    {
        end = line.start + direction * line.maxLength;
        length = line.maxLength;
    }
    return length > 0.0f;
}
}

std::int32_t GuideLineRender::renderArrowLine(const ArrowLine& line)
{
    Row row{};
    if (!isPositiveNumber(line.spacing) || !measureLine(line, line.force, row.to, row.direction, row.length))
        return 0;
    ZEPH::Texture* texture = line.texture != nullptr ? line.texture : defaultGuideTexture();
    // Each animated line moves the shared phase on; a line without animate is drawn at the current
    // phase and leaves it unchanged.
    if (line.animate)
        m_fArrowPhase = advancedPhase(m_fArrowPhase, line.partialTick, line.speed, line.spacing);
    row.from = line.start;
    row.phase = m_fArrowPhase;
    row.step = line.spacing + ArrowGap;
    return drawRow(row, line, texture);
}

std::int32_t GuideLineRender::renderPathLine(std::int32_t entityId, const ArrowLine& line)
{
    Row row{};
    if (line.texture == nullptr || !isPositiveNumber(line.spacing) ||
        !measureLine(line, false, row.to, row.direction, row.length))
        return 0;
    float& phase = pathPhase(entityId);
    // Reset before the advance so that this tick's movement counts; advancedPhase alone would turn
    // NaN into 0 and drop the movement.
    if (std::isnan(phase))
        phase = 0.0f;
    phase = advancedPhase(phase, line.partialTick, line.speed, line.spacing);
    // The row begins half a unit along the line, while its length stays that of the whole measured
    // line.
    row.from = line.start + row.direction * 0.5f;
    row.phase = phase;
    row.step = line.spacing;
    return drawRow(row, line, line.texture);
}
}
