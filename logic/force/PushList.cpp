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

void resolveBody(PushList::Push& push)
{
    push.body = push.part != nullptr ? push.part->getConstraintBody() : nullptr;
    // Read after the look-up, which may settle welds and so change bodies itself.
    push.bodyEpoch = BasePart::colliderEpoch();
    push.bodyKept = push.part == nullptr || push.part->answersOwnBody();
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
    // Only a look-up can change bodies inside this walk.
    std::uint64_t epoch = BasePart::colliderEpoch();
    for (Push& push : m_pushes)
    {
        if (!push.bodyKept || push.bodyEpoch != epoch)
        {
            resolveBody(push);
            epoch = BasePart::colliderEpoch();
        }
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
