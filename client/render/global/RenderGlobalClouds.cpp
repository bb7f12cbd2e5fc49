/*
 * Moves the block clouds and the volumetric cloud layers along with the main camera. For the block
 * clouds, each frame adds drift to a scroll offset kept in the CloudSerializer and places the node
 * by it; the quads are rebuilt only when the scroll passes a cell, a new image arrives or the
 * clouds were hidden. Volumetric layers are first turned into camera height ranges by
 * setVolumetricCloudLayers, and each frame the matching ones are handed to a fixed pool of cloud
 * objects.
 */
#include "client/render/cloud/CloudSerializer.h"
#include "client/render/global/RenderGlobal.h"

#include "client/world/MainCamera.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/math/Math.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/tess/TessObjectCloud.h"
#include "engine/tess/TessObjectVolumetricCloud.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace QUADRON
{
namespace
{
constexpr float FirstLayerLowestCamera = -99999.0f;
constexpr float LastLayerHighestCamera = 99999.0f;
// How far the camera stays from a shown layer's boundary.
constexpr float VolumetricLayerShift = 5.0f;

// Without a main camera the clouds are placed around the world's origin.
ZEPH::Vector3 mainCameraPosition()
{
    const ZEPH::CameraMain* camera = findMainCamera();
    return camera != nullptr ? camera->getPosition() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

// Moves the scroll back by a cell whenever it runs past one, one cell a frame at most each way.
// The origin holds at the ends of its range, where a camera far out (a script may put it
// anywhere) leaves it.
bool stepCloudOrigin(float& scroll, std::int32_t& origin, float cell)
{
    bool moved = false;
    // With a cell of 24, a scroll of 25 and an origin of 7 become 1 and 6. A scroll of exactly 24
    // stays.
    if (scroll > cell)
    {
        // Stepping past the end would overflow the integer; the scroll still moves back and the
        // geometry is still rebuilt.
        if (origin > std::numeric_limits<std::int32_t>::min())
            origin -= 1;
        scroll -= cell;
        moved = true;
    }
    if (scroll < -cell)
    {
        if (origin < std::numeric_limits<std::int32_t>::max())
            origin += 1;
        scroll += cell;
        moved = true;
    }
    return moved;
}
}

void RenderGlobal::renderClouds(float frameSeconds)
{
    if (m_pCloudSerializer == nullptr || m_pClouds == nullptr || m_pCloudNode == nullptr)
        return;
    CloudSerializer& serializer = *m_pCloudSerializer;
    const ZEPH::Vector3 camera = mainCameraPosition();
    // Taking the current camera as the last one makes the first movement zero; otherwise all the
    // distance covered while hidden would go into the offset at once.
    if (m_bCloudsHidden)
    {
        serializer.setOrigin({ZEPH::Math::TruncToInt(camera.x), ZEPH::Math::TruncToInt(camera.z)});
        serializer.setCameraPosition(camera);
    }
    const ZEPH::Vector3 last = serializer.getCameraPosition();
    const float drift = frameSeconds * serializer.getSpeed();
    // The offset is relative to the camera, so the camera's own movement is taken out. With offset
    // 5, drift 0.5 and a camera step of 3 it becomes 2.5, and the node moves only 0.5 in the
    // world.
    float u = serializer.getOffset().x + drift - (camera.x - last.x);
    float v = serializer.getOffset().y + drift - (camera.z - last.z);
    serializer.setCameraPosition(camera);

    const float cell = m_pCloudNode->getLocalScaling().x * 2.0f;
    CloudGridPoint origin = serializer.getOrigin();
    // Both axes are stepped before the results are combined; a short-circuiting test would leave z
    // behind whenever x moved.
    const bool movedX = stepCloudOrigin(u, origin.x, cell);
    const bool movedZ = stepCloudOrigin(v, origin.z, cell);
    serializer.setOffset(ZEPH::Vector2(u, v));
    if (m_pOwner != nullptr && m_pOwner->world != nullptr)
    {
        const ZEPH::Color colour = m_pOwner->world->getCloudColor(0.0f);
        m_pClouds->ambient = ZEPH::Vector4(colour.r, colour.g, colour.b, colour.a);
    }
    // A child of the scene root: its local place is its place in the world.
    m_pCloudNode->setLocalPosition(ZEPH::Vector3(u + camera.x, m_pCloudNode->getLocalPosition().y, v + camera.z));
    // Nothing derives the scene graph each frame; the cloud material reads the node's world matrix.
    m_pCloudNode->update(false);

    // An image that arrived after the first build is built at once rather than a cell later.
    if (!movedX && !movedZ && !m_bCloudsHidden && !serializer.hasUnbuiltImage())
        return;
    m_bCloudsHidden = false;
    serializer.setOrigin(origin);
    rebuildCloudGeometry();
}

// Needs the serializer and the cloud object, which renderClouds has checked. The cells come first
// because the quads are made from them.
void RenderGlobal::rebuildCloudGeometry()
{
    m_pCloudSerializer->rebuildCells();
    m_pClouds->beginPolygon();
    cloudLayerQuads(*m_pCloudSerializer, m_cloudQuads);
    for (const CloudQuad& quad : m_cloudQuads)
    {
        m_pClouds->addQuad(quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3]);
        m_pClouds->setQuadColors(quad.colour, quad.colour, quad.colour, quad.colour);
    }
    m_pClouds->endPolygon();
}

void RenderGlobal::hideClouds()
{
    if (m_bCloudsHidden)
        return;
    if (m_pClouds != nullptr)
        m_pClouds->clear();
    // Besides marking the geometry as gone, this makes the next renderClouds recentre and rebuild.
    m_bCloudsHidden = true;
}

void RenderGlobal::setVolumetricCloudLayers(const std::vector<VolumetricCloudLayerInfo>& layers)
{
    m_volumetricCloudInfos.clear();
    m_volumetricCloudInfos.reserve(layers.size());
    // The first value is a layer's top and the second its thickness.
    const auto topOf = [](const VolumetricCloudLayerInfo& layer) { return layer.values[0]; };
    const auto bottomOf = [](const VolumetricCloudLayerInfo& layer) { return layer.values[0] - layer.values[1]; };
    for (std::size_t k = 0; k < layers.size(); ++k)
    {
        VolumetricCloudInfo info;
        info.top = topOf(layers[k]);
        info.bottom = bottomOf(layers[k]);
        // Layers are expected from lowest to highest. With spans 80 to 100 and 170 to 200 and a
        // margin of 5, the first shows below 165 and the second above 105, so both show in
        // between.
        info.lowestCameraHeight = k == 0 ? FirstLayerLowestCamera : topOf(layers[k - 1]) + m_fLayerMargin;
        info.highestCameraHeight =
            k + 1 == layers.size() ? LastLayerHighestCamera : bottomOf(layers[k + 1]) - m_fLayerMargin;
        std::copy_n(layers[k].values + 2, VolumetricCloudInfo::AppearanceValues, info.appearance);
        m_volumetricCloudInfos.push_back(info);
    }
}

void RenderGlobal::renderVolumetricClouds()
{
    // All are hidden first, so a node that no layer claims this frame stays hidden.
    for (ZEPH::SceneNode* node : m_volumetricCloudNodes)
        if (node != nullptr)
            node->setVisible(false);
    const ZEPH::Vector3 camera = mainCameraPosition();
    const float y = camera.y;
    std::size_t next = 0;
    for (const VolumetricCloudInfo& info : m_volumetricCloudInfos)
    {
        // When more layers match than there are cloud objects, the earlier ones in the list win.
        if (next >= m_volumetricClouds.size())
            break;
        if (!(info.lowestCameraHeight < y && y < info.highestCameraHeight))
            continue;
        const float f = VolumetricLayerShift;
        // The nearer boundary is pushed outwards. For a layer from 80 to 100, a camera at 82
        // shifts it to 75 to 95, and one at 98 shifts it to 85 to 105.
        const float middle = (info.bottom + info.top) * 0.5f;
        float shift = 0.0f;
        if (info.bottom - f < y && y <= middle)
            shift = -f;
        else if (middle < y && y < info.top + f)
            shift = f;

        ZEPH::TessObject_VolumetricCloud& cloud = *m_volumetricClouds[next];
        cloud.setCloudHeights(info.bottom + shift, info.top + shift);
        cloud.buildBox(info.top - info.bottom, false);
        // Tested against the shifted heights with one unit to spare on each side.
        cloud.cameraInside = info.bottom + shift - 1.0f < y && y < info.top + 1.0f + shift;
        cloud.density = info.appearance[0];
        cloud.colourMin = ZEPH::Vector3(info.appearance[1], info.appearance[2], info.appearance[3]);
        cloud.colourMax = ZEPH::Vector3(info.appearance[4], info.appearance[5], info.appearance[6]);
        if (ZEPH::SceneNode* node = m_volumetricCloudNodes[next])
        {
            node->setWorldPosition(ZEPH::Vector3(camera.x, info.bottom + shift, camera.z));
            node->setVisible(true);
            node->update(false);
        }
        // Advances even without a node, since objects and nodes are paired by index.
        ++next;
    }
}
}
