/*
 * Draws a force or a torque as an arrow at its parent part, with one template serving both. Codes
 * 1 and 2 put the client into the render scene and take it out. Each render makes the primitives
 * if they are missing, then reads the vector and the part afresh, so a changed vector, parent or
 * rotation shows on the next drawn frame.
 */
#include "client/part/physical/BodyPushClient.h"

#include "client/part/physical/PhysicalTwin.h"
#include "client/twin/ClientTwin.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/primitive/PrimitiveRenderable.h"
#include "engine/rendercore/Material.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/world/BasePart.h"

#include <type_traits>

namespace QUADRON
{
namespace
{
constexpr float GraphRed = 26.0f / 255.0f;
constexpr float GraphGreen = 1.0f;
constexpr float GraphBlue = 169.0f / 255.0f;

// Picks the force or torque branch at compile time.
template <typename Logic>
constexpr bool IsForce = std::is_same_v<Logic, Force>;
}

template <typename Logic>
BodyPushClient<Logic>::~BodyPushClient()
{
    // Leaves the scene before the primitives go, so the scene cannot ask for a drawing without
    // them.
    RenderBase::removeFromScene();
    m_pArrow.reset();
    m_pSphere.reset();
}

template <typename Logic>
void BodyPushClient<Logic>::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<Logic>(*this, code, reversed, &BodyPushClient::handleNotification);
}

template <typename Logic>
void BodyPushClient<Logic>::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED(IsForce<Logic> ? "QUADRON::ForceClient::handleNotification"
                                      : "QUADRON::TorqueClient::handleNotification");
    if (code == 1)
        RenderBase::setScene(PhysicalTwin::sceneOf(*this));
    else if (code == 2)
        RenderBase::removeFromScene();
}

template <typename Logic>
ZEPH::Box BodyPushClient<Logic>::getWorldBox()
{
    BasePart* part = BasePart::fromInstance(this->getParent());
    return part != nullptr ? part->getWorldAABB(false) : ZEPH::Box();
}

template <typename Logic>
bool BodyPushClient<Logic>::getDrawDirection(ZEPH::Vector3& direction)
{
    BasePart* part = BasePart::fromInstance(this->getParent());
    if (part == nullptr)
        return false;
    direction = this->vector();
    // A vector that is not relative is already in world axes. A relative one turns with the part:
    // (0, 5, 0) on a part turned 180 degrees about X becomes (0, -5, 0).
    if (!this->isRelative())
        return true;
    // The rotations the logic applies the vector with: a scaled part's torque stays in world axes.
    if constexpr (IsForce<Logic>)
        direction = part->getWorldQuaternion() * direction;
    else
        direction = part->getWorldTransform().basis.toQuaternionChecked() * direction;
    return true;
}

template <typename Logic>
void BodyPushClient<Logic>::render(float /*partialTick*/)
{
    // A hidden graph stays registered with the scene and merely skips its drawing, so showing it
    // needs no scene call.
    if (!m_bDebugGraphShow)
        return;
    if (!m_pArrow)
    {
        constexpr std::int32_t kind = IsForce<Logic> ? ZEPH::PrimitiveRenderable::Arrow : ZEPH::PrimitiveRenderable::Torque;
        m_pArrow.reset(PhysicalTwin::createPrimitive(kind, GraphRed, GraphGreen, GraphBlue));
        // Without an arrow nothing is drawn, and the next render tries again.
        if (!m_pArrow)
            return;
        if constexpr (IsForce<Logic>)
        {
            m_pSphere.reset(PhysicalTwin::createPrimitive(ZEPH::PrimitiveRenderable::Sphere, 78.0f / 255.0f,
                                                          185.0f / 255.0f, 0.8f));
            if (m_pSphere)
            {
                // The sphere sits at the part's position, where the part's own surface would hide
                // it if depth were tested.
                m_pSphere->setDepthTest(false);
                if (ZEPH::SceneManager* scenes = ZEPH::SceneManager::Instance())
                    m_pSphere->setQueue(scenes->getRenderQueue("Edge"));
                m_pSphere->scale = ForceClient::SphereScale;
            }
        }
    }
    ZEPH::Vector3 direction;
    if (!getDrawDirection(direction))
        return;
    // The parent needs no second null check: getDrawDirection returns true only when it is a part.
    const ZEPH::Vector3 position = BasePart::fromInstance(this->getParent())->getPosition();
    PhysicalTwin::drawPrimitive(m_pArrow.get(), position, direction);
    if (m_pSphere)
        PhysicalTwin::drawPrimitive(m_pSphere.get(), position, PhysicalTwin::UnitZ);
}

// The template's members are defined in this file alone and the header declares both
// instantiations extern, so another logic type would need its own line here and there.
template class BodyPushClient<Force>;
template class BodyPushClient<Torque>;

QUADRON_DEFINE_INSTANCE_TYPE(ForceClient, Force, "ForceClient")
QUADRON_DEFINE_INSTANCE_TYPE(TorqueClient, Torque, "TorqueClient")

void ForceClient::registerClass()
{
    PhysicalTwin::registerDebugGraphTwin<ForceClient, Force>("ForceClient", "Force");
}
void TorqueClient::registerClass()
{
    PhysicalTwin::registerDebugGraphTwin<TorqueClient, Torque>("TorqueClient", "Torque");
}
}
