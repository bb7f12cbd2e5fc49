#pragma once

#include "client/scene/RenderBase.h"
#include "logic/force/Force.h"
#include "logic/force/Torque.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class PrimitiveRenderable;
}

namespace QUADRON
{
// The debug graph of a force or torque: an arrow at its part's position along the vector, in
// the part's axes when the vector is relative, turned as the physics turns it. Registered while
// in a client scene; drawn only while shown. Main thread only.
template <typename Logic>
class BodyPushClient : public Logic, public RenderBase
{
public:
    ~BodyPushClient() override;

    // Stores the flag only.
    void setDebugGraphShow(bool show) { m_bDebugGraphShow = show; }
    bool getDebugGraphShow() const { return m_bDebugGraphShow; }

    void notification(std::int32_t code, bool reversed) override;
    Instance* getOwnerInstance() const override { return const_cast<BodyPushClient*>(this); }
    ZEPH::Box getWorldBox() override;
    void render(float partialTick) override;

    // The direction the arrow points: the vector, turned when relative. False without a part.
    bool getDrawDirection(ZEPH::Vector3& direction);
    ZEPH::PrimitiveRenderable* getArrow() const { return m_pArrow.get(); }
    // A force's point; null for a torque.
    ZEPH::PrimitiveRenderable* getSphere() const { return m_pSphere.get(); }

private:
    void handleNotification(std::int32_t code);

    bool m_bDebugGraphShow = false;
    std::unique_ptr<ZEPH::PrimitiveRenderable> m_pArrow;
    std::unique_ptr<ZEPH::PrimitiveRenderable> m_pSphere;
};

class ForceClient : public BodyPushClient<Force>
{
public:
    static constexpr float SphereScale = 0.15f;
    // "ForceClient", made under "Force".
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
};

class TorqueClient : public BodyPushClient<Torque>
{
public:
    // "TorqueClient", made under "Torque".
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
};

extern template class BodyPushClient<Force>;
extern template class BodyPushClient<Torque>;
}
