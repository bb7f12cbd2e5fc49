/*
 * Keeps the skybox centred on the main camera, hands it a view projection, and hides it while the
 * camera is inside a block whose config sets ignoreSkybox. updateSkybox asks
 * insideSkyboxHidingBlock for that last test, which in turn takes the block's filled height from
 * getBlockModelHeight.
 */
#include "client/render/global/RenderGlobal.h"

#include "client/block/BlockConfigClient.h"
#include "client/block/BlockConfigManagerClient.h"
#include "client/world/MainCamera.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/math/Math.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/tess/TessObjectSky.h"
#include "logic/mapstorage/BlockPos.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUADRON
{
// The highest vertex y among the model's quads; a config without quads counts as a full block of
// height 1.
float RenderGlobal::getBlockModelHeight(const BlockConfigClient& config)
{
    if (config.quads.empty())
        return 1.0f;
    float top = -std::numeric_limits<float>::max();
    for (const BlockConfigClient::QuadConfig& quad : config.quads)
        for (const BlockConfigClient::QuadVertex& vertex : quad.vertices)
            top = std::max(top, vertex.position.y);
    return top;
}

bool RenderGlobal::insideSkyboxHidingBlock(const ZEPH::Vector3& position) const
{
    MapInstanceClient* map = m_pOwner != nullptr ? m_pOwner->curMap : nullptr;
    WorldClient* world = m_pOwner != nullptr ? m_pOwner->world : nullptr;
    auto* configs = world != nullptr ? dynamic_cast<BlockConfigManagerClient*>(world->getBlockConfigManager()) : nullptr;
    if (map == nullptr || configs == nullptr)
        return false;
    const BlockPos at{ZEPH::Math::FloorToInt(position.x), ZEPH::Math::FloorToInt(position.y),
                      ZEPH::Math::FloorToInt(position.z)};
    const std::uint32_t id = map->getBlockId(at);
    if (id == 0)
        return false;
    const BlockConfigClient& config = configs->getClientConfig(static_cast<std::int32_t>(id), false);
    if (!config.ignoreSkybox)
        return false;
    // Inside means below the model's top, or anywhere in the cell when the cell above holds a
    // block too. With a model height of 0.5, y = 64.3 is inside and 64.7 is not, unless there is a
    // block at 65.
    return map->getBlockId(BlockPos{at.x, at.y + 1, at.z}) != 0 ||
           position.y - std::floor(position.y) < getBlockModelHeight(config);
}

void RenderGlobal::updateSkybox()
{
    ZEPH::CameraMain* camera = findMainCamera();
    if (camera == nullptr || m_pSkybox == nullptr || m_pSkyboxNode == nullptr)
        return;
    // The engine's sky state carries no height offset: the box sits at the camera.
    const ZEPH::Vector3 position = camera->getPosition();
    m_pSkybox->updateFromSky();
    m_pSkyboxNode->setWorldPosition(position);
    ZEPH::setSkyboxViewProjection(camera->getViewProjectionMatrix());
    if (camera->isOrthographic())
    {
        // An orthographic projection would flatten the sky: the box takes the perspective one.
        camera->setProjectionMode(ZEPH::Camera::Perspective);
        // The update has to come between the mode change and the read, so that the matrix belongs
        // to the perspective mode.
        camera->update();
        ZEPH::setSkyboxViewProjection(camera->getViewProjectionMatrix());
        // The main camera is only borrowed for this: it goes back to orthographic and is updated
        // again, so later readers get its own projection.
        camera->setProjectionMode(ZEPH::Camera::Orthographic);
        camera->update();
    }
    m_pSkyboxNode->update(true);
    m_pSkyboxNode->setVisible(!insideSkyboxHidingBlock(position));
}
}
