#pragma once

#include "client/part/CSGShapeClient.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Transform.h"
#include "engine/math/Vector3.h"
#include "logic/csg/MeshPart.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>

namespace ZEPH
{
class ModelEntity;
}

namespace QUADRON
{
// The client's mesh part: draws its mesh through a part model shared per mesh name (each part
// holds the template's copy for its template instance id), keeps the model entity's material
// values in step with the part, follows the render quality, and takes part in light baking.
// With the world's static mesh merge on, a part the scene's mesh batches draw gets no model and
// no drawable of its own. Main thread.
class MeshPartClient : public MeshPart, public CSGShapeClient
{
public:
    // The part model's colour for the plain draw: 0.6 grey, opaque.
    static constexpr std::uint32_t DrawColour = 0xFF999999u;
    // Parts of this batch type are drawn every frame: never lazily, and flagged to the model.
    static constexpr std::int32_t AlwaysDrawnBatchType = 10;
    static constexpr float NewEntityRoughness = 0.9f;

    MeshPartClient() = default;
    ~MeshPartClient() override;

    // Declares "MeshPartClient", makes "MeshPart" build it on the client and queues its five
    // script methods; once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // Logic side.
    void notification(std::int32_t code, bool reversed) override;
    const ZEPH::Vector3& getRenderPosition() override;
    const ZEPH::Quaternion& getRenderRotation() override;
    // The physics step's and the network's new transform, smoothed over ticks as for parts.
    void setNetworkTransform(const ZEPH::Transform& transform, std::int32_t ticks, float partialTick) override;
    void setCustomColor(const ZEPH::Color& colour) override;
    // One operation for both the logic part and the cull record, from either side.
    void setScreenSpaceCullStartDis(float distance) override;
    void setScreenSpaceCullRatioSQ(float ratio) override;
    void setViewDistance(float distance) override;
    void onSizeChanged() override;
    float getRoughness() const override;
    void setRoughness(float value) override;
    float getMetalness() const override;
    void setMetalness(float value) override;
    ZEPH::ModelEntity* getModelEntity() override;
    void setUseTextureAlpha(bool use) override;
    bool getUseTextureAlpha() const override;
    void setDiscardAlpha(float value) override;
    float getDiscardAlpha() const override;
    void onMeshRefreshed() override { rebuildModel(); }
    void onMeshRemoving() override { releaseMeshResources(); }

    // Drawing side.
    const ZEPH::StringName& getClassName() const override;
    void render(ZEPH::Camera* camera, float partialTick) override;
    void renderShadow() override;
    void renderBake() override;
    void onQualityChanged() override;

    // Builds the model of the mesh, unless the part has no mesh or the static mesh batches draw it.
    void rebuildModel();
    void releaseMeshResources();

    // Outside the editor, with the static mesh merge on, for a part that can join a batch.
    bool isDrawnByStaticBatch() const;
    const ZEPH::Transform& getRenderTransform() const { return m_renderTransform; }

protected:
    bool isLeftToStaticBatch(CSGShape& shape, const SceneClient& scene) override;

private:
    void handleNotification(std::int32_t code);
    // The entity of the model when it is a part model, else null.
    ZEPH::ModelEntity* partEntity() const;
    // A model and a mesh with vertices. The shape's own test would wait for a surface build,
    // which a mesh part, whose surface is its mesh, never runs.
    bool hasDrawing() const;
    // The drawable's record in the client scene, when it holds it.
    void updateSceneBox();
    // The transform to draw now (a smoothing past its end stops), the mesh moved to its anchor.
    ZEPH::Transform anchoredTransform();

    // Where the model was last drawn, with the model offset applied.
    ZEPH::Transform m_renderTransform;
};
}
