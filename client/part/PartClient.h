#pragma once

#include "client/part/CSGShapeClient.h"
#include "logic/csg/Part.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>

namespace QUADRON
{
// The client twin of a primitive part: drawn by its part model from its built surfaces, smoothed
// between physics or network updates, in the client scene unless a static batch draws it.
class PartClient : public Part, public CSGShapeClient
{
public:
    PartClient() = default;
    ~PartClient() override;

    // The twin under "Part", whose creator makes the model of the part's shape kind.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    const ZEPH::StringName& getClassName() const override { return staticTypeName(); }

    void notification(std::int32_t code, bool reversed) override;

    // The logic operations the twin extends.
    bool isStaticOrSleeping() override { return isSmoothing(); }
    void setNetworkTransform(const ZEPH::Transform& transform, std::int32_t ticks, float partialTick) override;
    void setColor(const ZEPH::Color& color) override;
    void setStaticBatchNo(const ZEPH::String& name) override;
    void setScreenSpaceCullStartDis(float distance) override;
    void setScreenSpaceCullRatioSQ(float ratio) override;
    void setViewDistance(float distance) override;
    void onDecalChanged(Instance* decal) override;
    void onDecalRemoved() override;

    // The passes.
    void render(ZEPH::Camera* camera, float partialTick) override;
    void renderShadow() override;
    void renderBake() override;
    void onQualityChanged() override;
    // Draws the model at the world transform carried by the given one, which it receives as the
    // 4x4 matrix drawn; for parts that move with an entity.
    void renderAttached(ZEPH::Matrix4& transform);

    std::int32_t getLastRenderTick() const { return m_nLastRenderTick; }

private:
    void handleNotification(std::int32_t code);
    KindRules rules() const { return {true, shape(), shape() - 1}; }

    std::int32_t m_nLastRenderTick = 0;
};
}
