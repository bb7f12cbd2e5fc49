#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "engine/actor/ActorObject.h"

#include <algorithm>
#include <limits>

namespace QUADRON
{
std::int32_t EntityClient::actionLengthMs(const ZEPH::String& action) const
{
    return m_actor != nullptr ? m_actor->GetSkillTimeLength(action) : 0;
}

std::int32_t EntityClient::actionTicks(const ZEPH::String& action, std::int32_t lengthMs) const
{
    const EntityClientHost& host = EntityClientHost::current();
    const std::int32_t tickMs = host.tickLengthMs();
    const std::int32_t ticks = lengthMs / tickMs;
    if (ticks != 0 || !isMainPlayer() || host.viewMode() != 0)
        return ticks;
    // In the first-person view the main player's actor is its first-person one, which may not
    // know the action.
    const EntityRender* render = EntityRender::current();
    const ZEPH::ActorObject* thirdPerson = render != nullptr ? render->getActor(*this) : nullptr;
    return thirdPerson != nullptr ? thirdPerson->GetSkillTimeLength(action) / tickMs : 0;
}

std::int32_t EntityClient::updateUpperAction(const ZEPH::String& action, std::int32_t ticks, bool refreshBase,
                                             std::int32_t elapsedMs)
{
    return updateUpperAction1(action, ticks, refreshBase, elapsedMs, false);
}

std::int32_t EntityClient::updateUpperAction1(const ZEPH::String& action, std::int32_t ticks, bool refreshBase,
                                              std::int32_t elapsedMs, bool loop)
{
    m_upperActionTicks = ticks;
    if (ticks == 0)
    {
        m_upperAction = "idle";
        return 0;
    }
    if (refreshBase)
        m_baseActionDirty = true;
    if (action == m_prevUpperAction)
        m_upperActionDirty = true;
    m_upperAction = action;
    if (m_actor == nullptr)
        return 0;
    if (upperActionTakesWholeBody())
        m_baseAction = m_upperAction;

    const std::int32_t lengthMs = actionLengthMs(action);
    m_upperActionLoop = lengthMs == EndlessActionMs && loop;
    const std::int32_t lengthTicks = actionTicks(action, lengthMs);
    const std::int32_t now = static_cast<std::int32_t>(getTickCount());
    std::int32_t endTick = 0;
    float speed = 1.0f;
    // -1 asks for the action's own length; a script's other negative counts are taken the same
    // way, where they would play the action backwards from a tick already past.
    if (ticks < 0)
    {
        m_upperActionTicks = lengthTicks;
        endTick = now + lengthTicks;
    }
    else
    {
        // A script's count past the tick clock's range ends at its last tick.
        endTick = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t(now) + ticks, std::numeric_limits<std::int32_t>::max()));
        speed = static_cast<float>(lengthTicks) / static_cast<float>(ticks);
    }
    m_upperActionEndTick = endTick;
    m_upperActionSpeed = speed;
    m_upperActionElapsedMs = elapsedMs;
    return endTick - now;
}

void EntityClient::setAlpha(float alpha, std::int32_t ticks)
{
    m_alpha = alpha;
    m_alphaMode = ticks;
    if (m_actor != nullptr && ticks <= 0)
        m_actor->SetActorAlpha(alpha, {});
}
}
