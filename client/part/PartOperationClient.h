#pragma once

#include "client/part/CSGShapeClient.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/PartOperation.h"

#include <cstdint>

namespace QUADRON
{
// The client twin of a CSG operation's result: as a part's, but its model is of the operation
// kind, it rebuilds on every finished build, and its static-batch switch is its batch name.
class PartOperationClient : public PartOperation, public CSGShapeClient
{
public:
    PartOperationClient() = default;
    ~PartOperationClient() override;

    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    const ZEPH::StringName& getClassName() const override { return staticTypeName(); }

    void notification(std::int32_t code, bool reversed) override;

    bool isStaticOrSleeping() override { return isSmoothing(); }
    void setNetworkTransform(const ZEPH::Transform& transform, std::int32_t ticks, float partialTick) override;
    void setStaticBatchNo(const ZEPH::String& name) override;
    void onDecalChanged(Instance* decal) override;
    void onDecalRemoved() override;

    void render(ZEPH::Camera* camera, float partialTick) override;
    void renderShadow() override;
    void renderBake() override;
    void onQualityChanged() override;

private:
    void handleNotification(std::int32_t code);
    static constexpr KindRules Rules{false, OperationKind, OperationKind - 1};
};
}
