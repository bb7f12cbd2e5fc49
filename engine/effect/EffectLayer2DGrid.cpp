/*
 * Builds the sheet's world matrix from the camera's orientation and a node matrix without
 * rotation, keeping the facing for getGridOrientation.
 */
#include "engine/effect/EffectLayer2DGrid.h"

#include "engine/effect/EffectSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
Matrix4 EffectLayer2DGrid::getGridMatrix()
{
    // Without a camera the facing last stored stays in use.
    if (const Camera* camera = m_pEffect->getCurrentCamera(); camera != nullptr)
        m_qFacing = camera->getOrientation();
    const SceneNode& node = *m_pEffect->getParentSceneNode();
    Matrix4 nodePlacement;
    nodePlacement.makeScale(node.getWorldScaling());
    nodePlacement.setTranslation(node.getWorldPosition());
    return getParticlePlacement(m_qFacing) * nodePlacement;
}
}
