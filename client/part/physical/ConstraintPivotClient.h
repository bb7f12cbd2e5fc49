#pragma once

#include "client/scene/RenderBase.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "logic/constraint/ConstraintPivot.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class PrimitiveRenderable;
}

namespace QUADRON
{
class InstanceCollider;
class PhysicsWorld;

// The client's end of a constraint: drawn as a small sphere while its debug graph is shown, and
// then, once its part is known, pickable through a box collider in the physics world. It draws
// where the part's smoothed transform (without scale) takes its local position, or at the stored
// world position without a part. Main thread only.
class ConstraintPivotClient : public ConstraintPivot, public RenderBase
{
public:
    static constexpr float BoxHalfSize = 0.15f;
    static constexpr float ColliderHalfSize = 0.2f;
    static constexpr float SphereScale = 0.08f;
    // No contact response, with a debug colour of its own.
    static constexpr int ColliderFlags = 4 | 256;
    static constexpr int ColliderGroup = 1;

    ConstraintPivotClient() = default;
    ~ConstraintPivotClient() override;

    // "ConstraintPivotClient", made under "ConstraintPivot", after the logic class.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void setPosition(const ZEPH::Vector3& position) override;
    void setWorldPos(const ZEPH::Vector3& world) override;
    // The pivot's debug graph: its sphere and its collider.
    void setVisible(bool show) override;
    void setPartID(std::int64_t id) override;

    ZEPH::Box getWorldBox() override;
    void render(float partialTick) override;

    ZEPH::Vector3 getRenderWorldPosition(float partialTick);
    void setColor(const ZEPH::Color& color);
    const ZEPH::Color& getColor() const { return m_color; }
    bool getDebugGraphShow() const { return m_bDebugGraphShow; }
    const ZEPH::Vector3& getStoredWorldPos() const { return m_storedWorldPos; }
    InstanceCollider* getCollider() const { return m_pCollider.get(); }
    // The world the collider is in, its scene's: it leaves that one, whichever scene is current
    // later, and leaves it when that scene goes first.
    PhysicsWorld* getColliderWorld() const { return m_pColliderWorld; }
    ZEPH::PrimitiveRenderable* getSphere() const { return m_pSphere.get(); }

protected:
    void onSceneGone() override { destroyCollider(); }

private:
    void createCollider();
    void destroyCollider();
    void placeCollider();

    bool m_bDebugGraphShow = false;
    ZEPH::Vector3 m_storedWorldPos{0.0f, 0.0f, 0.0f};
    std::unique_ptr<InstanceCollider> m_pCollider;
    PhysicsWorld* m_pColliderWorld = nullptr;
    std::unique_ptr<ZEPH::PrimitiveRenderable> m_pSphere;
    ZEPH::Color m_color{78.0f / 255.0f, 185.0f / 255.0f, 0.8f, 0.7f};
};
}
