// Block of the sprite animation after the common layer block (EffectLayer.cpp), raw
// little-endian (20 bytes at version 0x10000, 21 from 0x10001 on):
//   int32    useg: frame columns of the sheet
//   int32    vseg: frame rows
//   float32  width
//   float32  height
//   int32    speed: milliseconds a frame
//   uint8    toward camera; from version 0x10001 on
#include "engine/effect/EffectLayerSpriteAnimation.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectFieldTable.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectTime.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// Draws a quad that steps through the frames of a texture sheet, either turned to the camera or
// fixed in the effect's space. The update method adds up the time played in m_nFrameTime, getFrame
// turns that time into a frame number, and _updateRenderQueue picks the frame's cell out of the
// material's current rectangle and writes the four corners. Sheet and speed values are stored as
// read and are limited only where they are used.
constexpr std::uint32_t kVersionWithTowardCamera = 0x10001;
}

// Rows stand in the order of the file block, so moving one changes how stored layers are read.
const EffectField<EffectLayerSpriteAnimation> EffectLayerSpriteAnimation::kFields[6] = {
    intField("layer_sa_useg", &EffectLayerSpriteAnimation::m_nUSeg),
    intField("layer_sa_vseg", &EffectLayerSpriteAnimation::m_nVSeg),
    floatField("layer_sa_width", &EffectLayerSpriteAnimation::m_fWidth),
    floatField("layer_sa_height", &EffectLayerSpriteAnimation::m_fHeight),
    intField("layer_sa_speed", &EffectLayerSpriteAnimation::m_nSpeed),
    boolField("layer_sa_toward_camera", &EffectLayerSpriteAnimation::m_bTowardCamera, kVersionWithTowardCamera),
};

EffectLayerSpriteAnimation::EffectLayerSpriteAnimation() : EffectFieldLayer(kType) {}

EffectLayerSpriteAnimation::EffectLayerSpriteAnimation(CopyOf from) : EffectFieldLayer(from)
{
    copyFieldsOf(from.source);
}

std::int32_t EffectLayerSpriteAnimation::update(std::int32_t delta)
{
    // A play that ends within the step replays the rest through a nested update, which restarts
    // the clock and counts that rest; the outer steps must not count their whole delta again.
    const std::int32_t depth = ++m_nUpdateDepth;
    m_nActivationDepth = 0;
    const std::int32_t answer = EffectLayer::update(delta);
    // A call adds its delta only if no activation was noted at a deeper level than its own. With
    // m_nActivationDepth at 2, the nested call at depth 2 adds its rest, while the outer call at
    // depth 1 adds nothing.
    if (m_nActivationDepth <= depth)
        m_nFrameTime = addEffectTime(m_nFrameTime, delta);
    --m_nUpdateDepth;
    return answer;
}

// Frames repeat from 0 after the last cell. On a 4 by 2 sheet at speed 100, a frame time of 950
// gives step 9, and 9 % 8 is frame 1. The counts are 64-bit so that their product cannot overflow,
// and the result still fits 32 bits because it is never above the step.
std::int32_t EffectLayerSpriteAnimation::getFrame() const
{
    // Sheets and speeds of 0 or less, from files or properties, count as one frame and hold it.
    const std::int64_t columns = std::max(m_nUSeg, 1);
    const std::int64_t rows = std::max(m_nVSeg, 1);
    if (m_nSpeed <= 0 || m_nFrameTime <= 0)
        return 0;
    return static_cast<std::int32_t>((m_nFrameTime / m_nSpeed) % (columns * rows));
}

void EffectLayerSpriteAnimation::_updateRenderQueue()
{
    // Without vertices to write to, the layer draws nothing this frame.
    const LockedQuad quad = lockQuad(*this, false, "EffectLayerSpriteAnimation");
    if (quad.vertices == nullptr)
        return;
    EffectVertexFmt* vertices = quad.vertices;
    const Matrix4& world = m_pEffect->getParentSceneNode()->getWorldMatrix();
    Vector3 corners[4];
    if (m_bTowardCamera)
    {
        // The corners are laid out in the effect's own space from the camera's local axes and
        // moved to the world afterwards. Self rotation turns both axes about the reversed view
        // direction, so the quad spins in place and keeps facing the camera.
        const Vector3 view = quadViewDirection(*this, m_vPosition);
        const Quaternion& cameraOrientation = m_pEffect->getLocalCameraOrientation();
        Vector3 right = cameraOrientation.rotate(Vector3::UNIT_X);
        Vector3 up = cameraOrientation.rotate(Vector3::UNIT_Y);
        if (m_fSelfRotation != 0.0f)
        {
            const Quaternion turn = quadTurn(-view, m_fSelfRotation);
            right = turn.rotate(right);
            up = turn.rotate(up);
        }
        const Vector3 halfRight = right * (m_fWidth * m_fScale * 0.5f);
        const Vector3 halfUp = up * (m_fHeight * m_fScale * 0.5f);
        const Vector3 local[4] = {m_vPosition - halfRight + halfUp, m_vPosition - halfRight - halfUp,
                                  m_vPosition + halfRight + halfUp, m_vPosition + halfRight - halfUp};
        for (int i = 0; i < 4; ++i)
            corners[i] = world.transformAffine(local[i]);
    }
    else
    {
        Matrix4 rotation;
        // The right-hand factor acts first: the layer's orientation, then the self rotation about
        // m_vDirection.
        rotation.fromQuaternion(quadTurn(m_vDirection, m_fSelfRotation) * m_qOrientation);
        Matrix4 placement;
        placement.makeScale(Vector3(m_fScale));
        placement = placement * rotation;
        // Matrices here apply from left to right: scale, rotation, position, then the effect's
        // world matrix. Setting the translation after the product keeps m_vPosition from being
        // scaled or turned by the layer itself.
        placement.setTranslation(m_vPosition);
        placement = placement * world;
        const float w = m_fWidth * 0.5f;
        const float h = m_fHeight * 0.5f;
        const Vector3 local[4] = {{-w, h, 0.0f}, {-w, -h, 0.0f}, {w, h, 0.0f}, {w, -h, 0.0f}};
        for (int i = 0; i < 4; ++i)
            corners[i] = placement.transformAffine(local[i]);
    }

    // The same lower limit of 1 as in getFrame, which avoids a division by zero and keeps the
    // frame inside the grid.
    const std::int32_t columns = std::max(m_nUSeg, 1);
    const std::int32_t rows = std::max(m_nVSeg, 1);
    const std::int32_t frame = getFrame();
    // Frames run along a row before going down to the next. On a 4 by 2 sheet, frame 5 is column
    // 1, row 1; with a rectangle from 0 to 1 that covers u 0.25 to 0.5 and v 0.5 to 1.
    const float column = static_cast<float>(frame % columns);
    const float row = static_cast<float>(frame / columns);
    const EffectMaterial::UVRect& rect = m_pMaterial->getCurrentRect();
    const float du = (rect.rightU - rect.leftU) / static_cast<float>(columns);
    const float dv = (rect.bottomV - rect.topV) / static_cast<float>(rows);
    const float u0 = rect.leftU + column * du;
    const float u1 = rect.leftU + (column + 1.0f) * du;
    const float v0 = rect.topV + row * dv;
    const float v1 = rect.topV + (row + 1.0f) * dv;
    // Same corner order as both local arrays above: left top, left bottom, right top, right
    // bottom. Changing one order alone would twist the picture.
    const float uvs[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
    const std::uint32_t colour = m_colour.getAsABGR();
    for (int i = 0; i < 4; ++i)
        vertices[i] = {corners[i].x, corners[i].y, corners[i].z, colour, uvs[i][0], uvs[i][1]};
    writeQuadIndices(quad.indices, quad.first);
}

void EffectLayerSpriteAnimation::mergeBoundingBox(Box& box)
{
    mergeQuadBoundingBox(*this, m_fWidth, m_fHeight, box);
}

}
