#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/enginescene/ScenePvs.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "engine/scene/FrameScene.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace rapidxml
{
template <class Ch>
class xml_node;
}

namespace ZEPH
{
class GameObject;
class GrassBatch;
class MergeModelEntity;
class Navigation;
class SceneImageRender;
class Terrain;
class TerrainRenderSet;
class Texture;
class Zoom;
struct Matrix4;
struct SceneFrame;

// The static scenery of one map, loaded from its ".scene" file: the placed game objects, the
// grid of zones that culls them, the visibility set with its occluder tables, the environment
// map and the navigation mesh. The client makes one per map, makes it the scene manager's
// current scene and loads it; every frame it collects, culls and queues the objects of the
// zones around the camera. Main thread only; only the static meshes' loads run on the stream
// thread.
class Scene : public FrameScene, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // What "TerrainRoot" says; the terrain factory makes the terrain from it.
    struct TerrainSettings
    {
        String defaultTexture;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        float gridSize = 0.0f;
        float waveThreshold = 0.1f;
        float textureThreshold = 0.5f;
        float textureFarThreshold = 1.25f;
        float diffuseBoost = 1.0f;
        std::int32_t zoneSize = 0;
        float heightOffset = 0.0f;
    };

    // Types that no factory makes.
    static constexpr std::uint32_t SkippedTypes = 0x1000CD0;
    // 16-bit zone coordinates address half counts up to this.
    static constexpr std::int32_t MaxZoneHalfCount = 16384;

    Scene(const String& directory, const String& name, float heightOffset);
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Makes an object of the type code and appends it to the objects; null for a type no
    // factory makes.
    virtual GameObject* createGameObject(std::uint32_t type);

    void loadSceneFromXml();
    GameObject* getGameObject(const String& name) const;
    void addUnzonedGameObject(GameObject* object);
    void removeUnzonedGameObject(GameObject* object);
    void configMeshBatch(bool reset, bool batching);
    bool initBatch(const String& directory);
    void loadSceneEnvMap();
    void loadOccludersTab();
    void loadSkipOccludeeTab();
    void loadPVS();
    bool getGroundPosition(const Vector3& position, Vector3& result, bool useGroundPlane) const;
    // The placement's index in the merged entity of its resource, or -1 when it draws alone.
    std::int32_t mergeGameObject(const String& resource, const Matrix4& world, GameObject* object);
    void prepareMergedEntity(const String& resource);
    // False when the resource's merged entity cannot draw the placement this frame: the object
    // then draws itself.
    bool addMergedInstance(const String& resource, std::int32_t index, std::int32_t level);
    void resetMergedEntities();
    void renderMergedEntities();
    MergeModelEntity* getMergedEntity(const String& resource) const;
    void DestroyScene();

    // The per-frame pass and the zones.
    void updateRenderQueue(bool collect, std::int32_t flags) override;
    void beginRender() override;
    void reAttachGameObject(GameObject* object) override;
    void checkObjectUnprepare();
    std::vector<std::int32_t> BuildZoomIdxsUnprepare() const;
    void reAttachZoom(GameObject* object);
    void clearGameObjecToZoom(GameObject* object);
    // 0 to 3 by distance beyond the extent, 4 beyond the view distance (0: the default).
    std::int32_t getDistanceLevel(const Vector3& centre, float extent, float viewDistance) const;
    bool isCulledByPVS(const GameObject* object) const;
    // The grid index of zone (x, z), or -1 outside the grid.
    std::int32_t zoneIndex(std::int32_t x, std::int32_t z) const;

    // The zone's grass; empty until the grass field is built.
    virtual GrassBatch* createGrassBatch(Zoom& zone);

    const String& getDirectory() const { return m_strDirectory; }
    const String& getName() const { return m_strName; }
    float getZoneSize() const { return m_fZoneSize; }
    std::uint16_t getZoneHalfCount() const { return m_nZoneHalfCount; }
    const std::vector<Zoom*>& getZones() const { return m_zones; }
    const std::vector<GameObject*>& getGameObjects() const { return m_objects; }
    const std::vector<GameObject*>& getUnzonedGameObjects() const { return m_unzoned; }
    const std::multimap<String, Zoom*>& getZonesByObjectName() const { return m_zonesByName; }
    std::int32_t getNextObjectId() const { return m_nNextObjectId; }
    const Vector3& getDefaultCameraPos() const { return m_defaultCameraPos; }
    const Vector3& getDefaultCameraDir() const { return m_defaultCameraDir; }
    float getCameraNear() const { return m_fCameraNear; }
    float getCameraFar() const { return m_fCameraFar; }
    float getCameraFov() const { return m_fCameraFov; }
    float getHeightOffset() const { return m_fHeightOffset; }
    const std::set<String>& getOccluderNames() const { return m_occluderNames; }
    const std::set<String>& getSkipOccludeeNames() const { return m_skipOccludeeNames; }
    bool isPvsLoaded() const { return m_bPvsLoaded; }
    void setPvsEnabled(bool enabled) { m_bPvsEnabled = enabled; }
    // The images of far static meshes, drawn with this frame's scene render.
    SceneImageRender& getSceneImages() { return *m_pSceneImages; }
    // The visibility set is the scene's occlusion culling.
    void setOcclusionCulling(bool on) override { m_bPvsEnabled = on; }
    bool isOcclusionCulling() const override { return m_bPvsEnabled; }
    const std::set<std::int32_t>& getVisiblePvsIds() const { return m_visiblePvsIds; }
    Texture* getEnvironmentMap() const { return m_pEnvironmentMap; }
    Terrain* getTerrain() const { return m_pTerrain; }
    // The mesh the scene's ".nav" file loaded into; null once the scene is destroyed.
    Navigation* getNavigation() const { return m_pNavigation; }
    // The terrain's loader thread, when the scene has a terrain: the client map starts it
    // when it becomes the active map and stops it when it closes.
    void startTerrainLoaderThread();
    void stopTerrainLoaderThread();
    void setTerrainRendering(bool on) { m_bTerrainRendering = on; }
    TerrainRenderSet* getTerrainRenderSet() const { return m_pTerrainRenderSet.get(); }
    bool getGrassFlag() const { return m_nGrassFlag != 0; }
    const String& getGrassTextureName() const { return m_strGrassTextureName; }
    std::uint8_t getGrassUCount() const { return m_nGrassUCount; }
    std::uint8_t getGrassVCount() const { return m_nGrassVCount; }
    const String& getGrassFile() const { return m_strGrassFile; }
    Texture* getGrassTexture() const { return m_pGrassTexture; }
    // 1 / U count, 1 / V count, 0: one vector of the grass shaders.
    const float* getGrassUVScale() const { return m_grassUVScale; }
    void setKindMask(std::int32_t mask) { m_nKindMask = mask; }
    void setZoneViewRadius(std::uint8_t radius) { m_nZoneViewRadius = radius; }
    float getDefaultViewDistance() const { return m_fDefaultViewDistance; }
    void setDefaultViewDistance(float distance) { m_fDefaultViewDistance = distance; }
    void setClientByte(std::uint8_t value) { m_nClientByte = value; }
    std::uint8_t getTextureOption(std::int32_t index) const { return m_textureOptions[std::size_t(index)]; }
    void setTextureOption(std::int32_t index, std::uint8_t value) { m_textureOptions[std::size_t(index)] = value; }
    // The batching switch of configMeshBatch: alpha-tested static meshes stay out of batches.
    bool isMeshBatching() const { return m_bMeshBatching; }

protected:
    // Appends an object made by createGameObject to the objects the scene owns.
    GameObject* adoptGameObject(GameObject* object);
    // The height-map terrain of "TerrainRoot" and its data file; null when its sizes are refused.
    virtual Terrain* createTerrain(const TerrainSettings& settings, rapidxml::xml_node<char>* layerScale);

private:
    using Node = rapidxml::xml_node<char>;

    // Each false answer has logged an ERROR and ends the load.
    bool readDocument(Node* document);
    Node* readHeaderElements(Node* element);
    void buildZoneGrid(std::int32_t halfCount);
    bool readTerrain(Node* element);
    void readGameObjects(Node* root);
    void readZoneLists(Node* element);
    void addZoneName(const String& name, std::int32_t index);
    void readCameraRoot(Node* element);
    void readGrassRoot(Node* element);
    void setGrassTexture(const String& name);
    void setGrassUVCount(std::uint8_t u, std::uint8_t v);
    void loadGrassData(const String& fileName);
    void mergeRepeatedResources();
    void loadTextTable(const String& fileName, std::set<String>& names, const char* missingFormat);
    void releaseTexture(Texture*& texture);
    void destroyGameObject(GameObject* object);
    void destroyMergedEntities();
    void collectUnzoned(SceneFrame& frame);
    void drawFrame(SceneFrame& frame, std::int32_t frameTime);

    std::vector<GameObject*> m_objects;
    std::vector<GameObject*> m_unzoned;
    std::vector<Zoom*> m_zones;
    std::unordered_map<String, GameObject*, Fnv1aHash, std::equal_to<>> m_objectsByName;
    std::multimap<String, Zoom*> m_zonesByName;
    float m_fZoneSize = 128.0f;
    std::uint16_t m_nZoneHalfCount = 0;
    std::int32_t m_nNextObjectId = 1;
    String m_strDirectory;
    String m_strName;
    String m_strGrassFile;
    Vector3 m_defaultCameraPos{50.0f, 50.0f, 136.6f};
    Vector3 m_defaultCameraDir{0.0f, -0.5f, -0.866f};
    bool m_bTerrainRendering = true;
    Navigation* m_pNavigation;
    std::vector<GameObject*> m_collected;
    std::int16_t m_cameraZone[2] = {0, 0};
    std::int16_t m_lastCameraZone[2] = {0, 0};
    std::int32_t m_nKindMask = -1;
    std::uint8_t m_nZoneViewRadius = 2;
    std::uint8_t m_nGrassFlag = 1;
    String m_strGrassTextureName;
    Texture* m_pGrassTexture = nullptr;
    std::uint8_t m_nGrassUCount = 1;
    std::uint8_t m_nGrassVCount = 1;
    float m_grassUVScale[3] = {1.0f, 1.0f, 0.0f};
    Terrain* m_pTerrain = nullptr;
    // What draws the terrain; made with it and gone with it.
    std::unique_ptr<TerrainRenderSet> m_pTerrainRenderSet;
    float m_fCameraNear = 0.1f;
    float m_fCameraFar = 100.0f;
    float m_fCameraFov = 0.7853981f;
    Texture* m_pEnvironmentMap = nullptr;
    float m_fHeightOffset;
    float m_fDefaultViewDistance = 128.0f;
    std::uint8_t m_nClientByte = 0;
    std::uint8_t m_textureOptions[3] = {0, 0, 0};
    bool m_bPvsEnabled = true;
    std::unique_ptr<PvsDatabase> m_pPvs;
    std::vector<std::uint8_t> m_pvsFileData;
    bool m_bPvsLoaded = false;
    std::unique_ptr<std::uint32_t[]> m_pPvsResult;
    std::set<std::int32_t> m_visiblePvsIds;
    std::set<String> m_occluderNames;
    std::set<String> m_skipOccludeeNames;
    std::uint8_t m_nUnprepareCheck = 0;
    bool m_bMeshBatching = false;
    std::unique_ptr<SceneImageRender> m_pSceneImages;
    std::map<String, MergeModelEntity*> m_mergedEntities;
};
}
