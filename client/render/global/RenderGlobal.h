#pragma once

#include "client/blockrender/RenderGlobalInterface.h"
#include "client/blockrender/VolumetricCloudLayerInfo.h"
#include "client/render/global/CloudGeometry.h"
#include "client/render/global/VolumetricCloudInfo.h"
#include "client/render/overlay/GuideLineRender.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "logic/mapstorage/BlockPos.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ZEPH
{
class CameraMain;
class SceneNode;
class TessObject;
class TessObject_Cloud;
class TessObject_Glow;
class TessObject_PoisonCircle;
class TessObject_Sky;
class Texture;
class TessObject_Skybox;
class TessObject_Sun;
class TessObject_VolumetricCloud;
class TessRenderable;
struct LineRenderable;
}

namespace QUADRON
{
class AtlasSprite;
class BlockConfigClient;
struct MouseOverInfo;
class CloudSerializer;
class DropItem;
class EntityClient;
class MapInstance;
class Missile;
class Object;
class Quadron;
class WorldClient;

// A block some entity is breaking: the overlay's stage follows from the ticks since the start.
struct DestroyBlockInfo
{
    std::int32_t entityId = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t duration = 0;
    std::int32_t startTick = 0;
};

// Everything the client draws in the world besides the chunk sections: the block sky (two sky
// planes, sun, moon, sunrise glow), the skybox, the clouds, the poison circle, the selection box,
// the breaking overlay and the frame's line renderables. Each sky-type object is a tess object on
// its own child node of the scene root. The world reaches it through its virtual interface for
// breaking and particles. Main thread only.
class RenderGlobal : public RenderGlobalInterface, public ZEPH::AllocatedObject<ZEPH::CategorisedAllocPolicy>
{
public:
    // The renderers of the object pass, installed as they arrive; without one its objects are
    // not drawn. First person is set for the view entity seen from its eyes.
    struct ObjectDrawers
    {
        std::function<void(EntityClient& entity, float partialTick, bool firstPerson)> placeActor;
        std::function<void(EntityClient& entity, float frameSeconds, float partialTick, bool firstPerson)> drawEntity;
        std::function<void(DropItem& item, ZEPH::CameraMain* camera, float partialTick)> drawDropItem;
        std::function<void(Missile& missile, ZEPH::CameraMain* camera, float partialTick)> drawMissile;
    };

    // The sky planes' height above and below the eye.
    static constexpr float SkyPlaneHeight = 16.0f;
    static constexpr BlockPos NoSelection{2147483647, 2147483647, 2147483647};

    // The tess objects in their order, their nodes, and the frame's line renderable.
    explicit RenderGlobal(Quadron* owner);
    virtual ~RenderGlobal();
    RenderGlobal(const RenderGlobal&) = delete;
    RenderGlobal& operator=(const RenderGlobal&) = delete;

    // The world's requests; their slot order, the empty slots included, is the interface's.
    void spawnParticle(const ZEPH::String& name, const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
                       Object* source) override;
    void destroyBlockPartially(std::int32_t entityId, const BlockPos& position, std::int32_t duration) override;
    void removeDestroyBlockInfo(std::int32_t entityId) override;
    void playBlockBreakEffect(std::int32_t entityId) override;

    // Keeps the world and makes the two "DefaultBlocks" renderables; the second carries the
    // breaking overlay. Called at every map change.
    void setWorld(WorldClient* world) override;
    // The layers in the order given, each shown while the camera is between its neighbours.
    void setVolumetricCloudLayers(const std::vector<VolumetricCloudLayerInfo>& layers) override;

    // The frame's own work, in the render world's order.
    // The frame's extra line renderables start empty.
    void beginFrame();
    // Queues the line renderables that hold lines, the extra ones finished first.
    void endFrame();
    // Places the actors of the current map's client entities, except those drawn in mode 2.
    void changeActorPositions(float partialTick);
    // The current map's objects, then the world images and the other world-object passes.
    void renderObjects(const ZEPH::Vector3& eye, ZEPH::CameraMain* camera, float frameSeconds, float partialTick);
    // Every renderable list of the object render manager emptied, when the world's renderers reset.
    void clearObjectRenders();
    // The poison circle starts at the first stamp that is not 0 and shrinks with the time since.
    void renderPoisonCircle(float partialTick, std::uint64_t timeStamp);
    // A line renderable finished and queued at every frame end while it holds lines; not owned.
    void addLineRenderable(ZEPH::LineRenderable* renderable) { m_lineRenderables.push_back(renderable); }
    ZEPH::LineRenderable* getLineRenderable() const { return m_pLineRenderable; }
    WorldClient* getWorld() const { return m_pWorld; }

    ObjectDrawers objectDrawers;
    // The entities' guide arrows and path lines, with their phases.
    GuideLineRender guideLines;

    // Sky operations of the render world's sky step.
    // Mode 1 shows the block sky and hides the skybox, mode 2 the other way round.
    void updateSkyVisibility();
    // A frame without a view (no current map) has no camera to draw the sky with: every sky
    // object is hidden and the frame keeps the clear colour. The next frame with a map shows
    // again what its sky mode shows.
    void hideSky();
    void updateBlockSky(float partialTick);
    void updateSunAndMoon(float partialTick);
    // The glow fan in the world's sunrise colour, hidden while there is none.
    void renderSunriseGlow(float partialTick);
    // The skybox follows the main camera, always with a perspective matrix, and hides while the
    // camera is inside an "ignoreSkybox" block.
    void updateSkybox();

    // Cloud operations of the render world's sky step.
    // The block clouds scroll with time and follow the main camera a cell at a time; the first
    // frame after construction or hideClouds recentres them and builds their geometry.
    void renderClouds(float frameSeconds);
    void hideClouds();
    // At most two layers around the camera, shifted so that the camera never sits on a boundary.
    void renderVolumetricClouds();

    // The top of the block's quad model; a block without quads is a full block.
    static float getBlockModelHeight(const BlockConfigClient& config);

    // The box over the block under the mouse, rebuilt only when the block changes; false when
    // no box shows.
    bool updateSelectionBox(const MouseOverInfo& mouseOver, float partialTick);
    void clearSelectionBox();
    // endFrame's selection step: the box is queued while it holds a selected block.
    void queueSelectionBox();
    // The cracks over every block being broken within 32 blocks of the eye.
    void renderBlockDamage(const ZEPH::Vector3& eye);

    ZEPH::TessObject_Sky* getUpperSkyPlane() const { return m_pUpperSky; }
    ZEPH::TessObject_Sky* getLowerSkyPlane() const { return m_pLowerSky; }
    ZEPH::TessObject_Skybox* getSkybox() const { return m_pSkybox; }
    ZEPH::TessObject_Sun* getSun() const { return m_pSun; }
    ZEPH::TessObject_Sun* getMoon() const { return m_pMoon; }
    ZEPH::TessObject_Glow* getGlow() const { return m_pGlow; }
    ZEPH::TessObject_Cloud* getClouds() const { return m_pClouds; }
    ZEPH::TessObject_PoisonCircle* getPoisonCircle() const { return m_pPoisonCircle; }
    const std::vector<ZEPH::TessObject_VolumetricCloud*>& getVolumetricClouds() const { return m_volumetricClouds; }
    const std::vector<ZEPH::SceneNode*>& getVolumetricCloudNodes() const { return m_volumetricCloudNodes; }
    ZEPH::SceneNode* getUpperSkyNode() const { return m_pUpperSkyNode; }
    ZEPH::SceneNode* getLowerSkyNode() const { return m_pLowerSkyNode; }
    ZEPH::SceneNode* getSkyboxNode() const { return m_pSkyboxNode; }
    ZEPH::SceneNode* getSunNode() const { return m_pSunNode; }
    ZEPH::SceneNode* getMoonNode() const { return m_pMoonNode; }
    ZEPH::SceneNode* getGlowNode() const { return m_pGlowNode; }
    ZEPH::SceneNode* getCloudNode() const { return m_pCloudNode; }
    CloudSerializer* getCloudSerializer() const { return m_pCloudSerializer.get(); }
    bool areCloudsHidden() const { return m_bCloudsHidden; }
    const std::vector<VolumetricCloudInfo>& getVolumetricCloudInfos() const { return m_volumetricCloudInfos; }
    const std::map<std::int32_t, DestroyBlockInfo>& getDamagedBlocks() const { return m_damagedBlocks; }
    const std::map<std::int32_t, DestroyBlockInfo>& getPendingBreakEffects() const { return m_pendingBreakEffects; }
    ZEPH::TessRenderable* getSelectionRenderable() const { return m_pSelection; }
    ZEPH::TessRenderable* getDefaultBlockRenderable(std::size_t index) const
    {
        return index < 2 ? m_defaultBlocks[index] : nullptr;
    }

private:
    // The entity renderer of the object render manager places and draws the entities.
    void installEntityDrawers();
    // The blocks the entity carries go to the object render manager.
    static void addCarriedBlocks(EntityClient& entity, MapInstance* map, float partialTick);
    void buildSkybox();
    void buildVolumetricClouds();
    void buildSkyPlanes();
    void buildSunAndMoon();
    // A new child of the scene root carrying the object.
    ZEPH::SceneNode* attachToNewNode(ZEPH::TessObject* object);
    void destroyNode(ZEPH::SceneNode*& node);
    ZEPH::Vector3 viewerEye(float partialTick) const;
    // In the block at the position when that block ignores the skybox, and it is covered or the
    // position lies within its model.
    bool insideSkyboxHidingBlock(const ZEPH::Vector3& position) const;
    void releaseBlockRenderables();
    // The block's mask id where it has one, else its block id; 0 without a map.
    std::int32_t blockIdAt(const BlockPos& position) const;
    // Writes the block into the renderable, in its section's frame; the sprite, when given,
    // replaces every texture of the block. False when nothing was written.
    // sprite (atlas layout) or layer (texture-array layout, from 0) replaces the block's own
    // textures when given.
    bool tessellateBlock(ZEPH::TessRenderable& renderable, const BlockPos& position, const BlockConfigClient& config,
                         const AtlasSprite* sprite, std::int32_t layer = -1);
    // The crack stages as texture-array layers; the array texture they are in.
    ZEPH::Texture* addDamageLayers();
    void rebuildCloudGeometry();

    // Whether the entity is the view entity seen from its eyes.
    bool isFirstPersonView(const EntityClient& entity) const;
    void renderObject(Object& object, ZEPH::CameraMain* camera, float frameSeconds, float partialTick);
    // The path line to the guide target and the arrow line to the second one, raised by the
    // configuration's guide height.
    void renderGuideLines(EntityClient& entity, float partialTick);

    Quadron* m_pOwner;
    WorldClient* m_pWorld = nullptr;
    ZEPH::LineRenderable* m_pLineRenderable = nullptr;
    // The last block the selection box was built for.
    BlockPos m_selectedPos = NoSelection;
    std::int32_t m_nSelectedId = -1;
    ZEPH::TessRenderable* m_pSelection = nullptr;
    ZEPH::TessRenderable* m_defaultBlocks[2] = {nullptr, nullptr};
    // The crack stages' texture-array layers (texture-array layout); -1 where a stage has none.
    std::array<std::int32_t, 10> m_damageLayers{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<ZEPH::LineRenderable*> m_lineRenderables;
    // The poison circle's last stamp: its texture scrolls by the time between stamps.
    std::uint64_t m_nPoisonCircleStamp = 0;
    std::map<std::int32_t, DestroyBlockInfo> m_damagedBlocks;
    std::map<std::int32_t, DestroyBlockInfo> m_pendingBreakEffects;

    ZEPH::TessObject_Sky* m_pUpperSky = nullptr;
    ZEPH::TessObject_Glow* m_pGlow = nullptr;
    ZEPH::TessObject_Sun* m_pSun = nullptr;
    ZEPH::TessObject_Sun* m_pMoon = nullptr;
    ZEPH::TessObject_Sky* m_pLowerSky = nullptr;
    ZEPH::TessObject_Cloud* m_pClouds = nullptr;
    ZEPH::TessObject_PoisonCircle* m_pPoisonCircle = nullptr;
    ZEPH::TessObject_Skybox* m_pSkybox = nullptr;
    std::vector<ZEPH::TessObject_VolumetricCloud*> m_volumetricClouds;
    std::vector<ZEPH::SceneNode*> m_volumetricCloudNodes;

    ZEPH::SceneNode* m_pUpperSkyNode = nullptr;
    ZEPH::SceneNode* m_pLowerSkyNode = nullptr;
    ZEPH::SceneNode* m_pSkyboxNode = nullptr;
    ZEPH::SceneNode* m_pSunNode = nullptr;
    ZEPH::SceneNode* m_pMoonNode = nullptr;
    ZEPH::SceneNode* m_pGlowNode = nullptr;
    ZEPH::SceneNode* m_pCloudNode = nullptr;
    ZEPH::SceneNode* m_pPoisonCircleNode = nullptr;

    std::unique_ptr<CloudSerializer> m_pCloudSerializer;
    bool m_bCloudsHidden = true;
    // Kept between rebuilds so that a rebuild allocates nothing once warm.
    std::vector<CloudQuad> m_cloudQuads;
    std::vector<VolumetricCloudInfo> m_volumetricCloudInfos;
    float m_fLayerMargin = 5.0f;
};
}
