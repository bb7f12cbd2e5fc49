/*
 * Builds the sky objects, the cloud layers and the poison circle, gives them scene nodes, and
 * keeps the records of blocks being broken. The constructor creates most tess objects first,
 * because the build methods that follow fill them with quads and attach them. Nodes come from
 * attachToNewNode and go through destroyNode, which handles both nodes under the scene root and
 * nodes standing alone. Block damage is kept in two maps by entity: one for the damage itself, one
 * for a break effect still to be played.
 */
#include "client/render/global/RenderGlobal.h"
#include "client/render/cloud/CloudSerializer.h"
#include "client/render/global/SkyGeometry.h"

#include "client/world/MainCamera.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"
#include "engine/tess/TessObjectCloud.h"
#include "engine/tess/TessObjectPoisonCircle.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tess/TessObjectSun.h"
#include "engine/tess/TessObjectVolumetricCloud.h"
#include "engine/tesspass/TessRenderables.h"

#include <initializer_list>
#include <utility>

namespace QUADRON
{
namespace
{
constexpr std::int32_t VolumetricCloudObjects = 2;
constexpr float VolumetricCloudBoxHeight = 50.0f;
// Counted in cells: at 24 units a cell the layer is 32 * 24 = 768 units wide.
constexpr std::int32_t CloudGridColumns = 32;
constexpr std::int32_t CloudGridRows = 32;
constexpr float CloudScrollSpeed = 0.5f;
}

RenderGlobal::RenderGlobal(Quadron* owner) : m_pOwner(owner)
{
    // Without a tess manager nothing is created here, and the build methods below return early on
    // the same condition or on missing objects.
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
    {
        m_pUpperSky = tess->createTessObjectSky();
        m_pGlow = tess->createTessObjectGlow();
        m_pSun = tess->createTessObjectSun();
        m_pMoon = tess->createTessObjectSun();
        m_pLowerSky = tess->createTessObjectSky();
        m_pClouds = tess->createTessObjectCloud();
        m_pPoisonCircle = tess->createTessObjectPoisonCircle();
        m_pLineRenderable = tess->createLineRenderable(1);
    }
    buildSkybox();
    buildVolumetricClouds();
    buildSkyPlanes();
    buildSunAndMoon();
    m_pCloudSerializer = std::make_unique<CloudSerializer>("clouds.png");
    // Setting the size builds no cells; the layer has none until rebuildCells is called.
    m_pCloudSerializer->setSize({CloudGridColumns, CloudGridRows});
    m_pCloudSerializer->setSpeed(CloudScrollSpeed);
    m_pCloudSerializer->setOffset(ZEPH::Vector2(0.0f, 0.0f));
    m_pCloudNode = attachToNewNode(m_pClouds);
    // The height keeps scale 1, so the slab stays at the heights given in its geometry while its
    // cells widen.
    if (m_pCloudNode != nullptr)
        m_pCloudNode->setLocalScaling(ZEPH::Vector3(12.0f, 1.0f, 12.0f));
    m_pPoisonCircleNode = attachToNewNode(m_pPoisonCircle);
    installEntityDrawers();
}

RenderGlobal::~RenderGlobal()
{
    releaseBlockRenderables();
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
    {
        if (m_pLineRenderable != nullptr)
            tess->destroyLineRenderable(m_pLineRenderable);
        // The list names its element type because the pointers are of different classes and must
        // convert to the common base. Background and overlay objects go back through separate
        // calls.
        for (ZEPH::TessObject* object : std::initializer_list<ZEPH::TessObject*>{
                 m_pUpperSky, m_pGlow, m_pSun, m_pMoon, m_pLowerSky, m_pClouds, m_pSkybox})
            if (object != nullptr)
                tess->destroyBackgroundObject(object);
        if (m_pPoisonCircle != nullptr)
            tess->destroyOverlayObject(m_pPoisonCircle);
        for (ZEPH::TessObject_VolumetricCloud* cloud : m_volumetricClouds)
            tess->destroyOverlayObject(cloud);
    }
    // The addresses of the members are listed, not their values, so that destroyNode can null the
    // members themselves. The nodes go after the objects that were attached to them.
    for (ZEPH::SceneNode** node : {&m_pUpperSkyNode, &m_pLowerSkyNode, &m_pSkyboxNode, &m_pSunNode, &m_pMoonNode,
                                   &m_pGlowNode, &m_pCloudNode, &m_pPoisonCircleNode})
        destroyNode(*node);
    for (ZEPH::SceneNode*& node : m_volumetricCloudNodes)
        destroyNode(node);
}

// Returns null for a null object, so callers may pass one that was never created but must check
// the node before using it. The caller keeps the node and ends it with destroyNode.
ZEPH::SceneNode* RenderGlobal::attachToNewNode(ZEPH::TessObject* object)
{
    if (object == nullptr)
        return nullptr;
    // Before the scene is initialised there is no root: the node then stands alone.
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::SceneNode* root = scene != nullptr ? scene->getRootSceneNode() : nullptr;
    ZEPH::SceneNode* node = root != nullptr ? root->createChild() : new ZEPH::SceneNode();
    object->setSceneNode(node);
    return node;
}

void RenderGlobal::destroyNode(ZEPH::SceneNode*& node)
{
    if (node == nullptr)
        return;
    // A node under a parent is destroyed by that parent; one made with plain new has no parent and
    // is deleted here. Nulling the pointer afterwards makes a second call do nothing.
    if (ZEPH::SceneNode* parent = node->getParent())
        parent->destroyChild(node);
    else
        delete node;
    node = nullptr;
}

void RenderGlobal::buildSkybox()
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
        return;
    m_pSkybox = tess->createTessObjectSkybox();
    using V = ZEPH::Vector3;
    // Six faces of a cube from -1 to 1, each wound counter-clockwise as seen from the centre,
    // where the viewer is inside. For the first, the edges (2, 0, 0) and (0, 2, 0) have the cross
    // product (0, 0, 4), which points from z = -1 inwards. A changed corner order would turn a
    // face outwards.
    m_pSkybox->beginPolygon();
    m_pSkybox->addQuad(V(-1, -1, -1), V(1, -1, -1), V(1, 1, -1), V(-1, 1, -1));
    m_pSkybox->addQuad(V(1, -1, 1), V(-1, -1, 1), V(-1, 1, 1), V(1, 1, 1));
    m_pSkybox->addQuad(V(-1, -1, 1), V(-1, -1, -1), V(-1, 1, -1), V(-1, 1, 1));
    m_pSkybox->addQuad(V(1, -1, -1), V(1, -1, 1), V(1, 1, 1), V(1, 1, -1));
    m_pSkybox->addQuad(V(-1, 1, -1), V(1, 1, -1), V(1, 1, 1), V(-1, 1, 1));
    m_pSkybox->addQuad(V(-1, -1, 1), V(1, -1, 1), V(1, -1, -1), V(-1, -1, -1));
    m_pSkybox->endPolygon();
    m_pSkyboxNode = attachToNewNode(m_pSkybox);
}

void RenderGlobal::buildVolumetricClouds()
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
        return;
    // May be null; the nodes then keep their initial position.
    const ZEPH::CameraMain* camera = findMainCamera();
    for (std::int32_t i = 0; i < VolumetricCloudObjects; ++i)
    {
        ZEPH::TessObject_VolumetricCloud* cloud = tess->createTessObjectVolumetricCloud();
        cloud->setNoiseTexture("VolumetricCloudNoise.png");
        cloud->beginPolygon();
        cloud->buildBox(VolumetricCloudBoxHeight, true);
        cloud->endPolygon();
        ZEPH::SceneNode* node = attachToNewNode(cloud);
        // The ray-marching pass has its own material, which must follow the node too.
        cloud->setVolumeSceneNode(node);
        if (node != nullptr)
        {
            if (camera != nullptr)
                node->setWorldPosition(camera->getPosition());
            // The clouds start hidden, and nothing in this method shows them.
            node->setVisible(false);
        }
        // Both lists grow together, so the same index gives a cloud and its node.
        m_volumetricClouds.push_back(cloud);
        m_volumetricCloudNodes.push_back(node);
    }
}

void RenderGlobal::buildSkyPlanes()
{
    // The planes are built as a pair: if either is missing, neither gets quads or a node.
    if (m_pUpperSky == nullptr || m_pLowerSky == nullptr)
        return;
    for (ZEPH::TessObject_Sky* plane : {m_pUpperSky, m_pLowerSky})
    {
        // The same loop serves both planes; the pointer decides the sign of the height and the
        // flag passed to skyPlaneQuads.
        const bool lower = plane == m_pLowerSky;
        plane->beginPolygon();
        for (const SkyQuad& quad : skyPlaneQuads(lower ? -SkyPlaneHeight : SkyPlaneHeight, lower))
            plane->addQuad(quad[0], quad[1], quad[2], quad[3]);
        plane->endPolygon();
        plane->doubleSided = true;
        plane->setDrawnBehindScene(true);
    }
    m_pUpperSkyNode = attachToNewNode(m_pUpperSky);
    m_pLowerSkyNode = attachToNewNode(m_pLowerSky);
}

void RenderGlobal::buildSunAndMoon()
{
    // Returning here also leaves the glow without a node, since it is attached at the end of this
    // method.
    if (m_pSun == nullptr || m_pMoon == nullptr)
        return;
    // Sun and moon share one class and differ in their quad and texture, so each is paired with
    // its quad for the loop below.
    const std::pair<ZEPH::TessObject_Sun*, TexturedSkyQuad> discs[] = {{m_pSun, sunQuad()}, {m_pMoon, moonQuad()}};
    m_pSun->setTexture("sun.png");
    m_pMoon->setTexture("moon_phases.png");
    for (const auto& [disc, quad] : discs)
    {
        disc->beginPolygon();
        disc->addQuad(quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3]);
        disc->setQuadUVs(quad.uvs[0], quad.uvs[1], quad.uvs[2], quad.uvs[3]);
        disc->endPolygon();
    }
    // The glow and the discs blend over the sky planes, behind everything else.
    for (ZEPH::TessObject* object : std::initializer_list<ZEPH::TessObject*>{m_pGlow, m_pSun, m_pMoon})
        if (object != nullptr)
            object->setDrawnBehindScene(true);
    m_pGlowNode = attachToNewNode(m_pGlow);
    m_pSunNode = attachToNewNode(m_pSun);
    m_pMoonNode = attachToNewNode(m_pMoon);
}

ZEPH::Vector3 RenderGlobal::viewerEye(float partialTick) const
{
    // Without an owner the eye is at the origin.
    return m_pOwner != nullptr ? m_pOwner->viewerRenderPos(partialTick) : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

void RenderGlobal::destroyBlockPartially(std::int32_t entityId, const BlockPos& position, std::int32_t duration)
{
    const std::int32_t tick = m_pOwner != nullptr && m_pOwner->world != nullptr ? m_pOwner->world->getTickCount() : 0;
    const DestroyBlockInfo info{entityId, position.x, position.y, position.z, duration, tick};
    // One entry an entity: a second call for the same entity replaces its block, duration and tick
    // in both maps. The tick is 0 while there is no world.
    m_damagedBlocks[entityId] = info;
    m_pendingBreakEffects[entityId] = info;
}

// The pending effect is left alone, so playBlockBreakEffect still works after the damage has been
// removed.
void RenderGlobal::removeDestroyBlockInfo(std::int32_t entityId) { m_damagedBlocks.erase(entityId); }

void RenderGlobal::playBlockBreakEffect(std::int32_t entityId)
{
    const auto pending = m_pendingBreakEffects.find(entityId);
    // An entity with nothing pending plays nothing, so one destroyBlockPartially call yields at
    // most one effect.
    if (pending == m_pendingBreakEffects.end())
        return;
    const DestroyBlockInfo& info = pending->second;
    spawnParticle("block",
                  ZEPH::Vector3(static_cast<float>(info.x), static_cast<float>(info.y), static_cast<float>(info.z)),
                  ZEPH::Vector3(0.0f, 0.0f, 0.0f), nullptr);
    // Must come after the spawn, because info refers into the entry erased here.
    m_pendingBreakEffects.erase(pending);
}
}
