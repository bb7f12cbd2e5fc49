/*
 * Keeps a region part's box collider and its place in the client scene in step with the
 * notifications it receives, and draws the box in the editor. Code 1 creates the collider, code 2
 * destroys it, and codes 3 and 23 put it at the part's current size and position. The same codes
 * also drive the scene membership. Rendering and sweeping then work from the part's state at the
 * time of the call.
 */
#include "client/part/RegionPartClient.h"

#include "client/debug/DebugDraw.h"
#include "client/scene/TwinSceneMembership.h"
#include "client/twin/ClientTwin.h"
#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/instance/Scene.h"

namespace QUADRON
{
namespace
{
constexpr EditorCollider::SweepRule RegionSweep{EditorCollider::KeepProxyMask, "RegionPart"};
}

// Covers a part that is destroyed without having received code 2 first.
RegionPartClient::~RegionPartClient() { m_collider.destroy(*this); }

void RegionPartClient::registerClass()
{
    static bool s_registered = false;
    // The flag is set before the registration runs, so a repeated or nested call returns at once.
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<RegionPartClient, RegionPart>(&RegionPart::registerClass, "RegionPartClient",
                                                           "RegionPart", true, {});
}

QUADRON_DEFINE_INSTANCE_TYPE(RegionPartClient, RegionPart, "RegionPartClient")

void RegionPartClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<RegionPart>(*this, code, reversed, &RegionPartClient::handleNotification);
}

void RegionPartClient::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::RegionPartClient::handleNotification");
    // The collider follows before the drawable's box on a move.
    if (code == 3 || code == 23)
        updateCollider();
    // Runs between the collider's move and its creation or removal.
    TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::PlainCodes);
    if (code == 1)
        createCollider();
    else if (code == 2)
        m_collider.destroy(*this);
}

void RegionPartClient::createCollider()
{
    // Group 1 names only the first row of the collision matrix.
    const auto mask = static_cast<std::int32_t>(ZEPH::WorldConfig::get().collisionMatrix[0]);
    // The box is given by half sizes: a part of size 4, 2, 6 passes 2, 1, 3.
    m_collider.create(*this, ColliderGroup, mask, getSize() * 0.5f, getPosition(), ZEPH::Quaternion::IDENTITY);
}

void RegionPartClient::updateCollider()
{
    m_collider.place(*this, getSize() * 0.5f, getPosition(), ZEPH::Quaternion::IDENTITY);
}

void RegionPartClient::render(ZEPH::Camera*, float)
{
    const Scene* scene = isInScene() ? getScene() : nullptr;
    DebugDraw* draw = DebugDraw::Instance();
    // A part outside a scene has a null scene here and so draws nothing.
    if (scene == nullptr || !scene->isEditor() || draw == nullptr)
        return;
    const ZEPH::Box box = getWorldAABB(false);
    draw->drawBox(box, OutlineColour);
    draw->drawBoxOnTop(box, HiddenOutlineColour);
    draw->drawSolidBox(box, getIsSelectInEditor() ? SelectedFillColour : FillColour);
}

SweepResult RegionPartClient::sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset)
{
    return m_collider.testMove(*this, displacement, offset, RegionSweep);
}
}
