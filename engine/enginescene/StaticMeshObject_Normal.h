#pragma once

#include "engine/enginescene/GameObject.h"
#include "engine/enginescene/PendingLoadEvent.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class Mesh;
class ModelEntity;
class StaticMeshPrepareEvent;
class Texture;

// A static mesh placed in a scene: its mesh loads on the stream thread, then the main thread
// builds the entities that draw it. Each frame it draws the full mesh near the camera, a
// low-detail twin (name "_low." + extension) or a flat imposter image ("_low_img.png") further
// away, scrolls its texture coordinates and queues itself.
class StaticMeshObject_Normal : public GameObject
{
public:
    // Blend alphas within these bounds draw transparent.
    static constexpr double BlendMinimum = 0.05;
    static constexpr double BlendMaximum = 0.95;
    static constexpr float AlphaTestThreshold = 0.00001f;
    static constexpr std::uint32_t ImposterUsage = 36;
    // The bake key of an object that was never baked.
    static constexpr std::uint64_t NoBakeKey = ~std::uint64_t(0);

    explicit StaticMeshObject_Normal(Scene* scene);
    ~StaticMeshObject_Normal() override;

    // The low-detail mesh and imposter image names of a resource name.
    static String lowMeshName(const String& resource);
    static String imposterName(const String& resource);
    // The mesh-manager reference of a resource in the scene's mesh folder, as objects make it.
    static Mesh* createSceneMesh(const Scene* scene, const String& resource);
    // The object when it is one whose screen ratio the scene keeps; null otherwise.
    static StaticMeshObject_Normal* ofScreenRatioKind(GameObject* object);

    bool setProperty(const String& key, const String& value) override;
    void prepare() override;
    // Only "Property" children count.
    bool importFromXml(rapidxml::xml_node<char>* node) override;
    void setResource(const String& name) override;
    bool _load_obj() override;
    bool _prepare_obj() override;
    void _unprepare_obj() override;
    void reload() override;
    void update(std::int32_t elapsedMilliseconds) override;
    bool render() override;
    // Always back into the zones.
    void updateZoom(bool add) override;
    void updateWorldBox() override;
    std::int32_t getTriangleCount() const override;

    void setUVAnimation(float u, float v);
    bool hasUVAnimation() const { return m_bScrolling; }
    bool hasLowLOD() const { return m_pLowEntity != nullptr; }
    void useLowLOD(bool low);
    bool isLowLOD() const { return m_pCurrentEntity != nullptr && m_pCurrentEntity == m_pLowEntity; }
    // Rebuilds the entities when the engine's quality settings changed since they were built.
    void updateRenderLevel();
    // 0 to 3 by distance and screen size; 4 is not drawn.
    std::int32_t getRenderLevel() const;

    // The scene's per-frame values. Answers the squared distance from the eye to the centre.
    float updateScreenRatio(const Vector3& eye);
    float getScreenRatio() const { return m_fScreenRatio; }
    void setInCameraZone(bool in) { m_bInCameraZone = in; }
    bool isInCameraZone() const { return m_bInCameraZone; }
    float getBoundingRadius() const { return m_fBoundingRadius; }
    const Vector3& getBoundingCentre() const { return m_boundingCentre; }
    // The mesh batch renderer draws the main entity.
    bool isDrawnByMeshBatch() const;

    // The stream thread's event and the object point at each other until either ends.
    void cancelPendingPrepare();
    void clearPendingPrepare(StaticMeshPrepareEvent* event);

    ModelEntity* getCurrentEntity() const { return m_pCurrentEntity; }
    ModelEntity* getMainEntity() const { return m_pMainEntity; }
    ModelEntity* getSecondEntity() const { return m_pSecondEntity; }
    ModelEntity* getLowEntity() const { return m_pLowEntity; }
    Mesh* getLowMesh() const { return m_pLowMesh; }
    Texture* getImposter() const { return m_pImposter; }
    const Vector2& getScrollSpeed() const { return m_scrollSpeed; }
    bool isVisible() const { return m_bVisible; }
    const std::vector<Box>& getSubMeshBoxes() const { return m_subMeshBoxes; }

protected:
    // The queue the entity goes to; the client's object may choose another.
    const char* chooseRenderQueue() const;

private:
    void makeResources();
    void buildEntities(bool rebuild);
    ModelEntity* buildEntity(Mesh* mesh, bool low, bool rebuild);
    void deleteEntities();
    void requestTextures(const char* callerName, bool rebuild);
    bool isBlend() const;
    bool isAlphaTest() const;

    ModelEntity* m_pCurrentEntity = nullptr;
    ModelEntity* m_pMainEntity = nullptr;
    ModelEntity* m_pSecondEntity = nullptr;
    ModelEntity* m_pLowEntity = nullptr;
    Mesh* m_pLowMesh = nullptr;
    Texture* m_pImposter = nullptr;
    Vector2 m_scrollSpeed{0.0f, 0.0f};
    std::vector<Box> m_subMeshBoxes;
    std::vector<Box> m_lowSubMeshBoxes;
    Matrix4 m_inverseWorldMatrix;
    bool m_bVisible = true;
    bool m_bScrolling = false;
    bool m_bRealTimeShadow = true;
    Vector4 m_brightness{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_nLowQuality = 1;
    std::int32_t m_nLastLowQuality = 1;
    std::uint64_t m_nLastQualityChange = 0;
    float m_fScreenRatio = 0.0f;
    float m_fBoundingRadius = 0.0f;
    Vector3 m_boundingCentre{0.0f, 0.0f, 0.0f};
    bool m_bInCameraZone = false;
    PendingLoadEvent<StaticMeshPrepareEvent> m_pendingEvent;
    // Written on the stream thread by the first _load_obj, read after its answer.
    std::atomic<bool> m_bLowMeshExists{false};
    std::atomic<bool> m_bImposterExists{false};
    std::atomic<bool> m_bExistenceLooked{false};
    std::int32_t m_nBatchType = -1;
    std::int32_t m_nBatchIndex = -1;
    String m_strBatchTexture;
};
}
