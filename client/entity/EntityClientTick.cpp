#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientHost.h"
#include "engine/actor/ActorObject.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
ZEPH::Vector3 normalisedAboveEpsilon(ZEPH::Vector3 axis)
{
    if (axis.length() > 1e-8f)
        axis.normalise();
    return axis;
}

// The alpha the actor shows next: one set but not yet applied by its frame counts.
float actorAlpha(const ZEPH::ActorObject& actor) { return actor.m_fPendingAlpha >= 0.0f ? actor.m_fPendingAlpha : actor.m_fAlpha; }
}

void EntityClient::tick()
{
    if (isOnOtherActorLine())
        return;
    if (isMainPlayer())
        publishRadialBlur();
    updateRideSeat();
    Entity::tick();
    if (prop.stopChangeYaw != 0)
        m_prevBodyYaw = m_bodyYaw;
    else
        updateBodyYaw();
    followForcedMove();
    if (prop.disableActionStateAutoUpdate == 0)
        updateActions();
    fadeAlpha();
    applyAppearance();
    if (World* world = getWorld())
        ++(isStaticEntity ? world->staticEntityTickCount : world->normalEntityTickCount);
}

void EntityClient::publishRadialBlur()
{
    EntityClientHost& host = EntityClientHost::currentForUpdate();
    if (!host.isRadialBlurEnabled())
        return;
    const ZEPH::Vector3 right = normalisedAboveEpsilon(host.cameraRight());
    const ZEPH::Vector3 up = normalisedAboveEpsilon(host.cameraUp());
    host.setRadialBlur(0.01f * motion.length(),
                       ZEPH::Vector2(0.5f + 0.1f * motion.dot(right), 0.5f + 0.1f * motion.dot(up)));
}

void EntityClient::followForcedMove()
{
    const std::int32_t now = static_cast<std::int32_t>(getTickCount());
    if (now >= forceTime || rideOnId != 0 || forceTargetPos == ZEPH::Vector3(0.0f, 0.0f, 0.0f))
        return;
    const ZEPH::Vector3 step = (forceTargetPos - getPosition()) / static_cast<float>(forceTime - now);
    if (isSimpleMove)
        move(step);
    else
        doForceMove(step);
    updateCollidableUnderfoot();
    updateStandingTarget();
}

void EntityClient::fadeAlpha()
{
    if (m_actor == nullptr || m_alphaMode <= 0)
        return;
    const float current = actorAlpha(*m_actor);
    const float alpha = current + (m_alpha - current) / static_cast<float>(m_alphaMode);
    --m_alphaMode;
    m_actor->SetActorAlpha(alpha, {});
}
}
