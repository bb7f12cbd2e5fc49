// Block of the 2D billboard after the common layer block (EffectLayer.cpp), raw little-endian,
// the same at every version (21 bytes):
//   float32  width
//   float32  height
//   float32  centre width: fraction of the width left of the particle
//   float32  centre height: fraction of the height below the particle
//   float32  viewport offset
//   uint8    perpendicular: the quad's up axis is the particle direction
#include "engine/effect/EffectLayer2DBillBoard.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectFieldTable.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Layers later in the effect sort this much nearer, so equal places keep the file's order.
constexpr float kSortStepPerLayer = 0.3f;
}

const EffectField<EffectLayer2DBillBoard> EffectLayer2DBillBoard::kFields[6] = {
    floatField("layer_bb_width", &EffectLayer2DBillBoard::m_fWidth),
    floatField("layer_bb_height", &EffectLayer2DBillBoard::m_fHeight),
    floatField("layer_bb_centrewidth", &EffectLayer2DBillBoard::m_fCentreWidth),
    floatField("layer_bb_centreheight", &EffectLayer2DBillBoard::m_fCentreHeight),
    floatField("layer_bb_offsetviewport", &EffectLayer2DBillBoard::m_fOffsetViewport),
    boolField("layer_bb_perpendicular", &EffectLayer2DBillBoard::m_bPerpendicular),
};

EffectLayer2DBillBoard::EffectLayer2DBillBoard() : EffectFieldLayer(kType) { setRenderData(&m_fWidth); }

EffectLayer2DBillBoard::EffectLayer2DBillBoard(CopyOf from) : EffectFieldLayer(from)
{
    copyFieldsOf(from.source);
}

void EffectLayer2DBillBoard::_updateRenderQueue()
{
    const LockedQuad quad = lockQuad(*this, true, "EffectLayer2DBillBoard");
    if (quad.vertices == nullptr)
        return;
    EffectVertexFmt* vertices = quad.vertices;
    Vector3 position = m_vPosition;
    const Vector3 view = quadViewDirection(*this, position);
    const Quaternion& cameraOrientation = m_pEffect->getLocalCameraOrientation();
    Vector3 right;
    Vector3 up;
    if (m_bPerpendicular)
    {
        right = view.cross(m_vDirection);
        right.normalise();
        up = m_vDirection;
    }
    else
    {
        right = cameraOrientation.rotate(Vector3::UNIT_X);
        up = cameraOrientation.rotate(Vector3::UNIT_Y);
    }
    if (m_fOffsetViewport > 0.0f)
        position -= view * m_fOffsetViewport;
    // Small turns are left out: a quad turned by a degree or less is drawn square to the view.
    if (std::fabs(m_fSelfRotation) > 1.0f)
    {
        // About the axis from the quad toward the camera.
        const Quaternion turn = quadTurn(-view, m_fSelfRotation);
        right = turn.rotate(right);
        up = turn.rotate(up);
    }
    const float width = m_fWidth * m_fScale;
    const float height = m_fHeight * m_fScale;
    const Vector3 left = right * (-m_fCentreWidth * width);
    const Vector3 toRight = right * ((1.0f - m_fCentreWidth) * width);
    const Vector3 down = up * (-m_fCentreHeight * height);
    const Vector3 toUp = up * ((1.0f - m_fCentreHeight) * height);
    const Matrix4& world = m_pEffect->getParentSceneNode()->getWorldMatrix();
    const Vector3 corners[4] = {position + left + down, position + left + toUp, position + toRight + down,
                                position + toRight + toUp};
    const std::uint32_t colour = m_colour.getAsABGR();
    Vector3 centre(0.0f);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 placed = world.transformAffine(corners[i]);
        centre += placed;
        vertices[i].x = placed.x;
        vertices[i].y = placed.y;
        vertices[i].z = placed.z;
        vertices[i].colour = colour;
    }
    writeQuadTextureCorners(*this, vertices);
    writeQuadIndices(quad.indices, quad.first);
    const Camera* camera = m_pEffect->getCurrentCamera();
    if (m_pEffect->isSortInEffect() && camera != nullptr)
        quad.renderable->setSortDistance(camera->getPosition().distance(centre * 0.25f) -
                                    kSortStepPerLayer * static_cast<float>(m_nIndex));
    else
        quad.renderable->setSortDistance(m_pEffect->getCameraDistance());
}

void EffectLayer2DBillBoard::mergeBoundingBox(Box& box)
{
    mergeQuadBoundingBox(*this, m_fWidth, m_fHeight, box);
}

}
