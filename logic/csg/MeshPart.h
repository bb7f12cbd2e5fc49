#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/resource/ResourceDownload.h"
#include "logic/csg/CSGShape.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Material;
class ModelEntity;
}

namespace QUADRON
{
// The part whose shape is a mesh file. Its geometry comes from the mesh's collision record (the
// mesh-part manager's cache) or, on the client, from the mesh itself; it collides as the mesh's
// triangles scaled by the part and keeps the mesh's proportions when resized. A mesh that is not
// on the machine is downloaded. The render side derives from it for drawing.
class MeshPart : public CSGShape, public ZEPH::ResourceDownload
{
public:
    // A box this thin on an axis is widened by FlatBoxMargin on every side.
    static constexpr float FlatBoxExtent = 1e-8f;
    static constexpr float FlatBoxMargin = 0.1f;

    MeshPart();

    // Declares the class "MeshPart" (after CSGShape), its seven properties and script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    static MeshPart* castToMeshPart(Instance* instance);

    // Overrides.
    void destroy() override;
    void notification(std::int32_t code, bool reversed) override;
    std::uint64_t getMemorySize() const override;
    // Sizes keep the mesh's proportions: one factor for all axes, the one nearest 1.
    void setSize(const ZEPH::Vector3& size) override;
    void setSizeX(float value) override;
    void setSizeY(float value) override;
    void setSizeZ(float value) override;
    // Only applyMeshBox sets a mesh part's origin size.
    void setOriginSize(const ZEPH::Vector3&) override {}
    void recalculateAABB() override;
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override;
    // A mesh part adds no faces to boolean operations: its geometry is its surface.
    void buildBrush(std::shared_ptr<CSGBrush>& brush) override;
    void updateShape() override;
    bool canStaticBatch() override;
    // The mesh box about its centre, where the surface lies.
    ZEPH::Box getMeshBounds() override;
    ZEPH::Box getLocalBounds() override { return getMeshBounds(); }
    std::shared_ptr<btCollisionShape> createTriangleMeshShape() override;
    void onDownloaded(bool ok) override;

    // Render hooks: constants and empty in the logic class.
    virtual float getRoughness() const { return 0.9f; }
    virtual void setRoughness(float) {}
    virtual float getMetalness() const { return 0.0f; }
    virtual void setMetalness(float) {}
    // Notifies even when the value is unchanged.
    virtual void setEnablePointLightMap(bool enable);
    virtual bool getEnablePointLightMap() const { return m_bEnablePointLightMap; }
    virtual ZEPH::Material* getRenderMaterial() { return nullptr; }
    virtual void setUseTextureAlpha(bool use);
    virtual bool getUseTextureAlpha() const { return m_bUseTextureAlpha; }
    // NaN on either side counts as equal.
    virtual void setDiscardAlpha(float value);
    virtual float getDiscardAlpha() const { return m_fDiscardAlpha; }
    virtual void onMeshRefreshed() {}
    virtual void onMeshRemoving() {}
    // The entity that draws the mesh; the render side's part has one, the logic part none.
    virtual ZEPH::ModelEntity* getModelEntity() { return nullptr; }

    // An empty name detaches the part (its parent remembered) and keeps the name; the same name
    // again re-attaches it; another name loads that mesh.
    void setMesh(const ZEPH::String& name);
    const ZEPH::String& mesh() const { return m_strMesh; }
    // The mesh name with a shape's texts, which scripts set.
    std::size_t setterTextBytes() const override { return CSGShape::setterTextBytes() + m_strMesh.size(); }
    const ZEPH::String& pendingMesh() const { return m_strPendingMesh; }
    // Geometry for the current name, then the shape update and re-attachment.
    void refreshMeshData();
    // The mesh file is gone: a refreshed part detaches and announces "mesh_remove".
    void unloadMesh();
    bool getAutoAnchor() const { return m_bAutoAnchor; }
    void setAutoAnchor(bool autoAnchor);
    bool reloadRequested() const { return m_bReloadRequested; }
    void setReloadRequested(bool requested) { m_bReloadRequested = requested; }
    const ZEPH::Box& getModelBox() const { return m_meshBox; }
    const ZEPH::Vector3& getMeshOffset() const { return m_meshOffset; }
    bool isMeshRefreshed() const { return m_bMeshRefreshed; }
    bool isDetached() const { return m_nSavedParentRuntimeId != 0 && getParent() == nullptr; }

private:
    void reloadMeshData();
    void buildFromMesh();
    void applyMeshBox(ZEPH::Box box);
    void applyAnchor(bool rebuildBody);
    void detachFromParent();
    // The remembered parent while it lives.
    Instance* savedParent() const;
    void reattach();

    bool m_bReloadRequested = false;
    ZEPH::String m_strMesh;
    ZEPH::String m_strPendingMesh;
    // By runtime id, which is never given again: a destroyed parent is never found.
    std::int64_t m_nSavedParentRuntimeId = 0;
    ZEPH::Vector3 m_meshOffset{0.0f, 0.0f, 0.0f};
    bool m_bAutoAnchor = true;
    ZEPH::Box m_meshBox;
    bool m_bMeshRefreshed = false;
    bool m_bUseTextureAlpha = false;
    float m_fDiscardAlpha = 0.0f;
    bool m_bEnablePointLightMap = false;
    // The last download ended in failure: the name is kept, the load is not retried.
    bool m_bDownloadFailed = false;
};
}
