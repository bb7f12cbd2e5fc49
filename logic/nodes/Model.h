#pragma once

#include "engine/math/Quaternion.h"
#include "engine/texture/BatchType.h"
#include "logic/instance/InstanceType.h"
#include "logic/movable/MovableNode.h"

namespace QUADRON
{
// A movable node that groups parts, part operations, mesh parts and further models under one
// transform. It has no geometry: its box unites its children's, its oriented box encloses all
// its movable descendants turned like its first child, and scripts scale it uniformly.
class Model : public MovableNode
{
public:
    // Its boxes are computed when first asked for.
    Model();

    // Declares the class "Model" (after MovableNode), "batchType" and the script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    // The instance as a model when its class checks accept "Model", else null.
    static Model* castToModel(Instance* instance);

    // Automatic static batching takes the model and the CSG shapes below it.
    bool canAutoBatch() const override { return true; }
    // The movable node's handling first (last when reversed), then the model's.
    void notification(std::int32_t code, bool reversed) override;
    // The model's own box already covers its children.
    ZEPH::Box getWorldAABB(bool includeChildren) override;
    ZEPH::OrientedBox getWorldOBB() override;
    // The union of the children's boxes, a flat one grown by 0.1; the unit cube at the model's
    // origin corner without children.
    void recalculateAABB() override;
    // A model has no body: nothing stops it.
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;
    void move(const ZEPH::Vector3& displacement) override;
    void moveUntilCollide(const ZEPH::Vector3& displacement) override { move(displacement); }

    // Uniform scale: each sets all three components when its own differs by 1e-4 or more.
    void setScaleX(float x);
    void setScaleY(float y);
    void setScaleZ(float z);

    ZEPH::BatchType getBatchType() const { return m_batchType; }
    void setBatchType(ZEPH::BatchType type) { m_batchType = type; }
    // (0, 0, 0, 0) until the model first has a movable child.
    const ZEPH::Quaternion& getBaseRotation() const { return m_baseRotation; }

private:
    void handleNotification(std::int32_t code);
    void setUniformScale(float current, float value);
    ZEPH::OrientedBox computeOrientedBox();

    ZEPH::Quaternion m_baseRotation{0.0f, 0.0f, 0.0f, 0.0f};
    ZEPH::BatchType m_batchType = ZEPH::BatchType::Static;
};
}
