/*
 * Advances a client entity by one tick and brings what is seen and heard of it up to date.
 * Movement comes first, through the control, the ride seat, the base tick and the forced move;
 * actions, alpha, sound position and appearance follow, so they work from the new position.
 * fadeAlpha runs a timed fade while one is counting down and otherwise leaves the alpha to the
 * distance fade.
 */
#include "client/entity/EntityClient.h"

#include "client/entity/ControlBase.h"
#include "client/entity/EntityClientHost.h"
#include "engine/actor/ActorObject.h"
#include "engine/config/GlobalProperty.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
ZEPH::Vector3 normalisedAboveEpsilon(ZEPH::Vector3 axis)
{
    // An axis of almost no length is returned as it is, since normalising would divide by nearly
    // zero.
    if (axis.length() > 1e-8f)
        axis.normalise();
    return axis;
}

bool distanceAlphaEnabled()
{
    const ZEPH::GlobalProperty* properties = ZEPH::GlobalProperty::Instance();
    return properties != nullptr && properties->getBoolProperty("EnableEntityDistanceAlpha");
}

// The alpha the actor shows next: one set but not yet applied by its frame counts.
float actorAlpha(const ZEPH::ActorObject& actor) { return actor.m_fPendingAlpha >= 0.0f ? actor.m_fPendingAlpha : actor.m_fAlpha; }
}

void EntityClient::tick()
{
    // An entity on another actor line skips the whole tick, the base class's part included.
    if (isOnOtherActorLine())
        return;
    if (isMainPlayer())
        publishRadialBlur();
    // The control moves the entity first; one that moved on to another entity is not this one's.
    if (m_control != nullptr && m_control->getEntity() == this)
        m_control->tick();
    updateRideSeat();
    Entity::tick();
    // With yaw changes stopped, the previous yaw is set equal to the current one, so no turn is
    // left between the two.
    if (prop.stopChangeYaw != 0)
        m_prevBodyYaw = m_bodyYaw;
    else
        updateBodyYaw();
    followForcedMove();
    if (prop.disableActionStateAutoUpdate == 0)
        updateActionState();
    fadeAlpha();
    m_sounds.updatePosition(getPosition());
    applyAppearance();
    if (World* world = getWorld())
        ++(isStaticEntity ? world->staticEntityTickCount : world->normalEntityTickCount);
    layOutPendingHeadText();
}

void EntityClient::layOutPendingHeadText()
{
    // Both texts must be present for a layout to be pending; otherwise there is nothing to do.
    if (m_nameText.empty() || m_nameFont.empty())
        return;
    // The layout empties the pending pair once it succeeds, so it reads copies.
    const ZEPH::String text = m_nameText;
    const ZEPH::String font = m_nameFont;
    HeadTextRenderer::renderHeadText(text, m_nameText, m_nameFont, m_nameInfos, font, m_nameOffset);
}

void EntityClient::publishRadialBlur()
{
    EntityClientHost& host = EntityClientHost::currentForUpdate();
    if (!host.isRadialBlurEnabled())
        return;
    const ZEPH::Vector3 right = normalisedAboveEpsilon(host.cameraRight());
    const ZEPH::Vector3 up = normalisedAboveEpsilon(host.cameraUp());
    // The strength is a hundredth of the motion's length, and the pair moves away from 0.5 by a
    // tenth of the motion along each camera axis. A motion of 2 straight to the right gives 0.02
    // and (0.7, 0.5).
    host.setRadialBlur(0.01f * motion.length(),
                       ZEPH::Vector2(0.5f + 0.1f * motion.dot(right), 0.5f + 0.1f * motion.dot(up)));
}

void EntityClient::followForcedMove()
{
    const std::int32_t now = static_cast<std::int32_t>(getTickCount());
    // Stopping at forceTime keeps the divisor below at 1 or more. The zero vector stands for no
    // target.
    if (now >= forceTime || rideOnId != 0 || forceTargetPos == ZEPH::Vector3(0.0f, 0.0f, 0.0f))
        return;
    // The way left is spread over the ticks left and worked out anew each tick: 6 units with 3
    // ticks to go make a step of 2, and the last tick takes whatever remains.
    const ZEPH::Vector3 step = (forceTargetPos - getPosition()) / static_cast<float>(forceTime - now);
    if (isSimpleMove)
        move(step);
    else
        doForceMove(step);
    // The step may have carried the entity onto something else, so what it stands on is looked up
    // again.
    updateCollidableUnderfoot();
    updateStandingTarget();
}

void EntityClient::fadeAlpha()
{
    if (m_actor == nullptr)
        return;
    if (m_alphaMode > 0)
    {
        const float current = actorAlpha(*m_actor);
        // m_alphaMode is the number of ticks left in the fade. From 1 to 0 in 4 ticks the values
        // are 0.75, 0.5, 0.25 and 0, each starting from the pending alpha that actorAlpha prefers.
        const float alpha = current + (m_alpha - current) / static_cast<float>(m_alphaMode);
        --m_alphaMode;
        m_actor->SetActorAlpha(alpha, {});
        return;
    }
    fadeByDistance();
}

void EntityClient::fadeByDistance()
{
    const float viewDistance = static_cast<float>(Object::getViewDistance());
    const float fadeStart = static_cast<float>(config->alphaDistance);
    if (!isStaticEntity || !(viewDistance > 0.0f) || viewDistance < fadeStart || !distanceAlphaEnabled())
        return;
    const float distance = getPosition().distance(EntityClientHost::current().cameraPosition());
    float alpha = 1.0f;
    // Where the fade starts at the view distance itself, the actor goes at once.
    if (distance >= fadeStart)
        alpha = viewDistance > fadeStart ? std::clamp((viewDistance - distance) / (viewDistance - fadeStart), 0.0f, 1.0f)
                                         : 0.0f;
    // With a view distance of 100 and a fade start of 60, an entity at 80 gets 20 / 40 = 0.5.
    // Nearer than 60 it is set back to 1.
    m_actor->SetActorAlpha(alpha, {});
}
}
