#pragma once

#include "engine/enginescene/GameObjectData.h"
#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
class Mesh;
class Scene;
class SceneNode;

// An object placed by a scene file: its scene node while prepared, its world box, and the
// prepare protocol through which the zones load it when they first see it. States: 0
// unprepared, 1 loading requested, 2 loaded, 3 prepared. Main thread only, except a kind's
// _load_obj.
class GameObject : public GameObjectData
{
public:
    enum Kind : std::int32_t
    {
        KindEffect = 0x4,
        KindLogic = 0x8,
        KindStaticMesh = 0x20,
        KindOcean = 0x8000000
    };
    enum PrepareState : std::int32_t
    {
        Unprepared = 0,
        LoadRequested = 1,
        Loaded = 2,
        Prepared = 3
    };
    // A position component beyond this (or NaN) is refused with the engine exception.
    static constexpr float PositionLimit = 10000.0f;
    static constexpr float ScaleWarningLimit = 100.0f;

    explicit GameObject(Scene* scene);
    ~GameObject() override = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    bool setProperty(const String& key, const String& value) override;
    // Throws "position is invalid!" beyond +-10000; the stored position then keeps the value
    // with the height offset. Otherwise the position is stored as passed.
    void setPosition(const Vector3& position) override;
    void setOrientation(const Quaternion& orientation) override;
    void setScale(const Vector3& scale) override;
    bool isPrepared() const override { return m_nPrepareState == Prepared; }
    // Loads once, then builds until building succeeds.
    void prepare() override;

    virtual bool _load_obj() { return false; }
    virtual bool _prepare_obj() = 0;
    virtual void _unprepare_obj() = 0;
    virtual bool isResourceReady() const { return true; }
    virtual void reload() {}
    virtual const Box& getWorldBox() const { return m_worldBox; }
    virtual void update(std::int32_t elapsedMilliseconds) { (void)elapsedMilliseconds; }
    virtual bool render() { return false; }
    // True lists the object among those drawn without zones; false moves it to the zones its
    // world box covers.
    virtual void updateZoom(bool add);
    virtual void updateWorldBox() = 0;
    virtual const Matrix4& getWorldMatrix();
    virtual std::int32_t getTriangleCount() const { return 0; }

    void unprepare();
    // Distance from the main camera to the world box's centre, less half its larger of the x
    // and z extents.
    float getCameraDistance() const;

    std::int32_t getKind() const { return m_nKind; }
    const String& getName() const { return m_strName; }
    void setName(const String& name) { m_strName = name; }
    const String& getReflectObject() const { return m_strReflectObject; }
    std::int32_t getPriority() const { return m_nPriority; }
    std::int32_t getPrepareState() const { return m_nPrepareState; }
    SceneNode* getNode() const { return m_pNode; }
    Mesh* getMesh() const { return m_pMesh; }
    Scene* getScene() const { return m_pScene; }
    bool isCollected() const { return m_bCollected; }
    void setCollected(bool collected) { m_bCollected = collected; }
    bool isZoneVisible() const { return m_bZoneVisible; }
    void setZoneVisible(bool visible) { m_bZoneVisible = visible; }
    bool isMerged() const { return m_bMerged; }
    std::int32_t getMergeIndex() const { return m_nMergeIndex; }
    void setMerged(std::int32_t index)
    {
        m_bMerged = true;
        m_nMergeIndex = index;
    }
    const String& getMeshPath() const { return m_strMeshPath; }

protected:
    // Moves the node after a change of its transform, then the box and the zones.
    void updateNodeAndZones();
    // The node, when there is one, takes the world position and orientation and the local scale.
    void placeNode();

    std::int32_t m_nKind = 0;
    String m_strName;
    String m_strReflectObject;
    std::int32_t m_nPriority = 1;
    SceneNode* m_pParentNode = nullptr;
    SceneNode* m_pNode = nullptr;
    Mesh* m_pMesh = nullptr;
    Box m_worldBox;
    // A static mesh's load sets it on the stream thread.
    std::atomic<std::int32_t> m_nPrepareState{Unprepared};
    bool m_bCollected = false;
    bool m_bZoneVisible = true;
    bool m_bMerged = false;
    std::int32_t m_nMergeIndex = -1;
    Matrix4 m_worldMatrix;
    String m_strMeshPath;
    Scene* m_pScene;
};
}
