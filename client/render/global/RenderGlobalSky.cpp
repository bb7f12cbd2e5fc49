/*
 * Shows, hides and places the parts of the sky around the viewer's eye. Sky mode 1 shows the two
 * sky planes, the sun and the moon, and mode 2 shows the skybox in their place. The update methods
 * move the nodes along with the eye, so walking never brings the viewer closer to the sun or moon,
 * and derive the moved nodes at once. The orientations, the lower plane's colour and height and
 * the glow's shape come from the SkyGeometry functions.
 */
#include "client/render/global/RenderGlobal.h"
#include "client/render/global/SkyGeometry.h"

#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tess/TessObjectSun.h"

#include <initializer_list>

namespace QUADRON
{
namespace
{
void showNode(ZEPH::SceneNode* node, bool visible)
{
    if (node != nullptr)
        node->setVisible(visible);
}

// Nothing derives the scene graph each frame, and the tess objects' materials read the node's
// world matrix: a moved node derives it at once.
void derive(ZEPH::SceneNode& node) { node.getWorldMatrix(); }

void placeNode(ZEPH::SceneNode* node, const ZEPH::Vector3& position)
{
    if (node == nullptr)
        return;
    node->setWorldPosition(position);
    derive(*node);
}
}

void RenderGlobal::updateSkyVisibility()
{
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    const std::int32_t mode = scene != nullptr ? scene->getSkyMode() : 0;
    // Other modes, and a missing scene manager, which counts as mode 0, leave the nodes as they
    // were. The glow node is not switched below, since renderSunriseGlow sets its visibility
    // itself.
    if (mode != 1 && mode != 2)
        return;
    const bool blockSky = mode == 1;
    for (ZEPH::SceneNode* node : {m_pUpperSkyNode, m_pLowerSkyNode, m_pSunNode, m_pMoonNode})
        showNode(node, blockSky);
    showNode(m_pSkyboxNode, !blockSky);
}

void RenderGlobal::hideSky()
{
    for (ZEPH::SceneNode* node : {m_pUpperSkyNode, m_pLowerSkyNode, m_pSunNode, m_pMoonNode, m_pSkyboxNode, m_pGlowNode})
        showNode(node, false);
    for (ZEPH::SceneNode* node : m_volumetricCloudNodes)
        showNode(node, false);
    hideClouds();
}

void RenderGlobal::updateBlockSky(float partialTick)
{
    const WorldClient* world = m_pOwner != nullptr ? m_pOwner->world : nullptr;
    if (world == nullptr || m_pUpperSky == nullptr || m_pLowerSky == nullptr)
        return;
    const ZEPH::Vector3 eye = viewerEye(partialTick);
    const ZEPH::Color sky = world->getSkyColor(eye, partialTick);
    m_pUpperSky->ambient = ZEPH::Vector4(sky.r, sky.g, sky.b, sky.a);
    placeNode(m_pUpperSkyNode, eye);
    const ZEPH::Color lower = lowerSkyPlaneColour(sky);
    m_pLowerSky->ambient = ZEPH::Vector4(lower.r, lower.g, lower.b, lower.a);
    // This plane follows the eye on x and z only; its height comes from the horizon, so climbing
    // takes the viewer away from it.
    placeNode(m_pLowerSkyNode, ZEPH::Vector3(eye.x, lowerSkyPlaneHeight(world->getHorizon()), eye.z));
}

void RenderGlobal::updateSunAndMoon(float partialTick)
{
    const WorldClient* world = m_pOwner != nullptr ? m_pOwner->world : nullptr;
    if (world == nullptr)
        return;
    const ZEPH::Vector3 eye = viewerEye(partialTick);
    const ZEPH::Quaternion orientation = sunAndMoonOrientation(world->getSunAngle(partialTick));
    for (ZEPH::SceneNode* node : {m_pSunNode, m_pMoonNode})
        if (node != nullptr)
        {
            node->setWorldOrientation(orientation);
            node->setWorldPosition(eye);
            // Derived after both setters, so the matrix holds the new turn and the new place.
            derive(*node);
        }
}

void RenderGlobal::renderSunriseGlow(float partialTick)
{
    WorldClient* world = m_pOwner != nullptr ? m_pOwner->world : nullptr;
    if (world == nullptr || m_pGlow == nullptr || m_pGlowNode == nullptr)
        return;
    const float* colour = world->getProvider().getSunriseColor(world->getSunAngle(partialTick), partialTick);
    // Null means no glow at this sun angle; the node is hidden so that the last fan does not stay
    // in view.
    if (colour == nullptr)
    {
        m_pGlowNode->setVisible(false);
        return;
    }
    m_pGlowNode->setVisible(true);
    m_pGlowNode->setWorldPosition(viewerEye(partialTick));
    m_pGlowNode->setWorldOrientation(sunriseGlowOrientation(world->getSunAngleRadians(partialTick)));
    derive(*m_pGlowNode);
    // The fan is rebuilt on each call, because the colour's alpha also sets how far the rim bends.
    m_pGlow->beginPolygon();
    for (const GlowVertex& vertex : sunriseGlowFan(colour))
        m_pGlow->addVertex(vertex.position.x, vertex.position.y, vertex.position.z, vertex.colour);
    m_pGlow->endPolygon();
}
}
