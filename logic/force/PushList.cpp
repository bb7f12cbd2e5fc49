#include "logic/force/PushList.h"

#include "engine/debug/SwitchableProfiler.h"
#include "logic/force/BodyPush.h"
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/world/BasePart.h"

#include <memory>

namespace QUADRON
{
namespace
{
// The scene's key for its push list.
const char g_pushListKey = 0;

// The body part pushes now, and whether it may be kept while no collider changes.
void resolveBody(BasePart* part, btRigidBody*& body, bool& kept)
{
    body = part != nullptr ? part->getConstraintBody() : nullptr;
    kept = part == nullptr || part->answersOwnBody();
}
}

PushList& PushList::of(Scene& scene)
{
    return static_cast<PushList&>(scene.keepTickBatch(&g_pushListKey, std::make_unique<PushList>()));
}

PushList* PushList::find(const Scene& scene) { return static_cast<PushList*>(scene.findTickBatch(&g_pushListKey)); }

std::int32_t PushList::add(const Push& push)
{
    m_pushes.push_back(push);
    return static_cast<std::int32_t>(m_pushes.size() - 1);
}

void PushList::remove(std::int32_t index)
{
    const auto position = static_cast<std::size_t>(index);
    if (position >= m_pushes.size())
        return;
    if (position + 1 != m_pushes.size())
    {
        m_pushes[position] = m_pushes.back();
        m_pushes[position].owner->movedInPushList(index);
    }
    m_pushes.pop_back();
}

void PushList::runTick()
{
    ZEPH_PROFILE_NAMED("QUADRON::PushList::runTick");
    // Only a look-up can change bodies inside this walk. It settles welds, which could change
    // the list, so the walk goes by position and takes its record again afterwards.
    std::uint64_t epoch = BasePart::colliderEpoch();
    for (std::size_t i = 0; i < m_pushes.size(); ++i)
    {
        if (!m_pushes[i].bodyKept || m_pushes[i].bodyEpoch != epoch)
        {
            btRigidBody* body = nullptr;
            bool kept = false;
            resolveBody(m_pushes[i].part, body, kept);
            // Read after the look-up, which may settle welds and so change bodies itself.
            epoch = BasePart::colliderEpoch();
            if (i >= m_pushes.size())
                break;
            m_pushes[i].body = body;
            m_pushes[i].bodyKept = kept;
            m_pushes[i].bodyEpoch = epoch;
        }
        const Push& push = m_pushes[i];
        if (push.body == nullptr)
            continue;
        // The world rotation is taken after orthonormalisation, so the part's scale never turns it.
        const btVector3 vector =
            push.relative ? toBullet(push.part->getWorldQuaternion() * fromBullet(push.vector)) : push.vector;
        if (push.torque)
            BasePart::applyTorqueTo(*push.body, vector);
        else
            BasePart::applyCentralForceTo(*push.body, vector);
    }
}
}
