// Block of the 3D billboard after the common layer block (EffectLayer.cpp), raw little-endian,
// the same at every version (16 bytes):
//   float32  width
//   float32  height
//   float32  centre width: fraction of the width left of the particle
//   float32  centre height: fraction of the height below the particle
#include "engine/effect/EffectLayer3DBillBoard.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectFieldTable.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
// The sort key of a quad beside or behind the camera: drawn before everything in front.
constexpr float kOutOfViewDistance = 1000.0f;
}

const EffectField<EffectLayer3DBillBoard> EffectLayer3DBillBoard::kFields[4] = {
    floatField("layer_bb_width", &EffectLayer3DBillBoard::m_fWidth),
    floatField("layer_bb_height", &EffectLayer3DBillBoard::m_fHeight),
    floatField("layer_bb_centrewidth", &EffectLayer3DBillBoard::m_fCentreWidth),
    floatField("layer_bb_centreheight", &EffectLayer3DBillBoard::m_fCentreHeight),
};

EffectLayer3DBillBoard::EffectLayer3DBillBoard() : EffectFieldLayer(kType) { setRenderData(&m_placedFrom); }

EffectLayer3DBillBoard::EffectLayer3DBillBoard(CopyOf from) : EffectFieldLayer(from)
{
    copyFieldsOf(from.source);
}

bool EffectLayer3DBillBoard::prepare()
{
    const bool prepared = EffectLayer::prepare();
    const float left = -m_fWidth * m_fCentreWidth;
    const float right = (1.0f - m_fCentreWidth) * m_fWidth;
    const float bottom = -m_fHeight * m_fCentreHeight;
    const float top = (1.0f - m_fCentreHeight) * m_fHeight;
    m_corners[0] = Vector3(left, bottom, 0.0f);
    m_corners[1] = Vector3(left, top, 0.0f);
    m_corners[2] = Vector3(right, bottom, 0.0f);
    m_corners[3] = Vector3(right, top, 0.0f);
    m_bPlaced = false;
    return prepared;
}

void EffectLayer3DBillBoard::_updateRenderQueue()
{
    if (!isQuadDrawable(*this))
        return;
    const Camera* camera = m_pEffect->getCurrentCamera();
    if (camera == nullptr)
        return;
    EffectRenderable* renderable = requestQuadRenderable(*this, false);
    if (renderable == nullptr)
        return;
    const float turnDegrees = std::fabs(m_fSelfRotation) > 1.0f ? m_fSelfRotation : 0.0f;
    SceneNode& node = *m_pEffect->getParentSceneNode();
    const Matrix4& world = node.getWorldMatrix();
    if (!isPlacedFrom(turnDegrees, node.getWorldMatrixVersion()))
        placeCorners(turnDegrees, world, node.getWorldMatrixVersion());

    const Vector3 toQuad = m_placedCentre - camera->getPosition();
    float depth = toQuad.length();
    // In front when the direction to the quad and the camera's make an acute angle: the sign of
    // their product, which neither length changes, so neither is normalised.
    if (!(toQuad.dot(camera->getDirection()) > 0.0f))
        depth = kOutOfViewDistance;
    m_fSortDistance = depth;
    EffectVertexFmt* quad = renderable->queueQuad(depth);
    const std::uint32_t colour = m_colour.getAsABGR();
    for (int i = 0; i < 4; ++i)
    {
        quad[i].x = m_placed[i].x;
        quad[i].y = m_placed[i].y;
        quad[i].z = m_placed[i].z;
        quad[i].colour = colour;
    }
    writeQuadTextureCorners(*this, quad);
}

bool EffectLayer3DBillBoard::isPlacedFrom(float turnDegrees, std::uint64_t worldVersion) const
{
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    const PlacementInputs& from = m_placedFrom;
    return m_bPlaced && from.worldVersion == worldVersion && same(from.turnDegrees, turnDegrees) &&
           same(from.scale, m_fScale) && same(from.orientation, m_qOrientation) && same(from.position, m_vPosition);
}

void EffectLayer3DBillBoard::placeCorners(float turnDegrees, const Matrix4& world, std::uint64_t worldVersion)
{
    // The particle's orientation, then the self-rotation about the effect's Z axis.
    Matrix4 rotation;
    rotation.fromQuaternion(quadTurn(Vector3::UNIT_Z, turnDegrees) * m_qOrientation);
    Matrix4 placement;
    placement.makeScale(Vector3(m_fScale));
    placement = placement * rotation;
    placement.setTranslation(placement.getTranslation() + m_vPosition);
    placement = placement * world;
    Vector3 centre(0.0f);
    for (int i = 0; i < 4; ++i)
    {
        m_placed[i] = placement.transformAffine(m_corners[i]);
        centre += m_placed[i];
    }
    m_placedCentre = centre * 0.25f;
    m_placedFrom.turnDegrees = turnDegrees;
    m_placedFrom.scale = m_fScale;
    m_placedFrom.orientation = m_qOrientation;
    m_placedFrom.position = m_vPosition;
    m_placedFrom.worldVersion = worldVersion;
    m_bPlaced = true;
}

void EffectLayer3DBillBoard::mergeBoundingBox(Box& box)
{
    mergeQuadBoundingBox(*this, m_fWidth, m_fHeight, box);
}

}
