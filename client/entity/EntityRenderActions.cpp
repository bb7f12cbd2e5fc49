/*
 * Decides which of an entity's two actions, base and upper, drives its actor, and whether on the
 * whole body or with the upper action on a channel of its own. updateActorActions maps the names,
 * picks the case and hands it to playBaseAction and playUpperAction, which play only on a change,
 * a force or a dirty flag. The last names played and those flags live in the entity and its
 * holder, so one frame's outcome steers the next. Script events are queued meanwhile and raised
 * when the outermost hold ends.
 */
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/SkillPlayInfo.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <algorithm>
#include <vector>

namespace QUADRON
{
namespace
{
const ZEPH::String Idle = "idle";

// Truncated, so 19.9 gives 19, and never below 1, since the result is used as a divisor.
std::int32_t whole(float tickRate)
{
    return std::max(static_cast<std::int32_t>(tickRate), 1);
}

// The part of a timed upper action the server says has passed, while it still runs.
void updateUpperElapsed(EntityClient& entity, const ZEPH::String& name)
{
    const World* world = entity.getWorld();
    if (entity.m_upperActionEndTick <= 0 || world == nullptr || entity.m_upperAction != name)
        return;
    const std::int32_t tick = world->getTickCount();
    if (tick >= entity.m_upperActionEndTick)
        return;
    // An action of 40 ticks ending at tick 140 has 40 + 110 - 140 = 10 ticks behind it at tick
    // 110, which is 500 ms at 20 ticks a second. Fewer than 2 ticks count as none, so a fresh
    // action plays from its start.
    const std::int32_t passed = entity.m_upperActionTicks + tick - entity.m_upperActionEndTick;
    entity.m_upperActionElapsedMs = (passed < 2 ? 0 : passed) * 1000 / whole(EntityClientHost::current().tickRate());
}

bool mayReplay(const EntityClient& entity)
{
    // A camera-mode entity that rides nothing ignores a changed action; a dirty upper action can
    // still get past this in both play methods.
    return !entity.isCameraMode() || entity.rideOnId != 0;
}

// The flag tells whether the action belongs to the upper body alone; an unmapped action keeps its
// name and gets false.
std::pair<ZEPH::String, bool> mapped(const EntityClient& entity, const ZEPH::String& action)
{
    const auto found = entity.m_actionMapping.find(action);
    return found != entity.m_actionMapping.end() ? found->second : std::pair<ZEPH::String, bool>(action, false);
}
}

EntityRender::ActionEventHold::~ActionEventHold()
{
    // Holds nest, as when renderEntity calls updateActorActions: the count goes 2, 1, 0 and only
    // the last one out raises the events.
    if (--m_render.m_nActionEventHolds != 0)
        return;
    // Nothing of the renderer is read once the handlers run: one of them may end it. An event
    // a handler's own draw queues is raised by that draw's hold.
    const std::vector<ActionEvent> events = std::move(m_render.m_actionEvents);
    m_render.m_actionEvents.clear();
    for (const ActionEvent& event : events)
        event.entity->entityScriptEvent(event.name, event.previous, event.action);
}

void EntityRender::updateActorActions(EntityClientHolder& holder)
{
    EntityClient& entity = *holder.entity;
    ZEPH::ActorObject* actor = entity.m_actor;
    if (entity.m_bFrozen || actor == nullptr)
        return;
    const ActionEventHold hold(*this);
    // Named variables, not a structured binding: clang 14 cannot capture a binding.
    const std::pair<ZEPH::String, bool> upper = mapped(entity, entity.m_upperAction);
    const ZEPH::String& upperName = upper.first;
    const bool upperBody = upper.second;
    const ZEPH::String baseName = mapped(entity, entity.m_baseAction).first;
    // The upper action as the whole body's, or the base action alone: the upper channel stops.
    const auto playWhole = [&](const ZEPH::String& name, bool force, bool timed) {
        playBaseAction(holder, name, force, timed, false);
        m_actors->stopUpperAnim(*actor);
        entity.m_prevUpperAction = upperName;
        holder.upperForce = true;
    };
    if (entity.m_upperAction == entity.m_baseAction)
    {
        // The dirty flag makes playBaseAction stop the running skill before it starts the
        // whole-body one.
        if (holder.upperActive)
            entity.m_upperActionDirty = true;
        playWhole(baseName, holder.upperActive, false);
        holder.upperActive = false;
        return;
    }
    const bool baseIdle = entity.m_baseAction == Idle;
    const bool upperIdle = entity.m_upperAction == Idle;
    if (baseIdle && !upperIdle)
    {
        if (holder.upperActive)
            entity.m_upperActionDirty = true;
        // Unforced only when the last pass already played this same action whole: playWhole then
        // left upperForce set and the name in m_prevUpperAction. Without this exception the action
        // would start over every frame.
        const bool force = !(holder.upperForce && entity.m_prevUpperAction == upperName && !holder.upperActive);
        playWhole(upperName, force, true);
        holder.upperActive = false;
        return;
    }
    if (!baseIdle && upperIdle && !upperBody)
    {
        playWhole(baseName, false, false);
        return;
    }
    if (upperBody)
    {
        entity.m_upperActionLoop = actor->GetSkillTimeLength(upperName) == EntityClient::EndlessActionMs;
        // Compared before playBaseAction below overwrites m_prevBaseAction; a new base action thus
        // restarts the upper one over it.
        holder.upperForce = holder.upperForce || entity.m_baseAction != entity.m_prevBaseAction;
        holder.upperActive = true;
    }
    // Here the base action is not idle, for the cases above return on an idle one.
    playBaseAction(holder, baseName, false, false, true);
    playUpperAction(holder, upperName, holder.upperForce);
    holder.upperForce = false;
}

void EntityRender::playBaseAction(EntityClientHolder& holder, const ZEPH::String& name, bool force, bool timed,
                                  bool value)
{
    EntityClient& entity = *holder.entity;
    ZEPH::ActorObject* actor = entity.m_actor;
    if (actor == nullptr)
        return;
    const bool changed = name != entity.m_prevBaseAction || force || entity.m_baseActionDirty;
    if (!((changed && mayReplay(entity)) || (timed && entity.m_upperActionDirty)))
        return;
    updateUpperElapsed(entity, name);
    if (entity.m_upperActionDirty)
        m_actors->stopSkill(*actor, true, false);
    const auto scale = entity.m_actionTimeScales.find(entity.m_baseAction);
    ZEPH::SkillPlayInfo info;
    info.SkillName = name;
    info.Speed = scale != entity.m_actionTimeScales.end() ? scale->second : entity.baseActionScale;
    info.StartOffset = timed ? entity.m_upperActionElapsedMs : 0;
    info.KeepPreviousEvents = timed;
    info.KeepEffects = value;
    info.SetAnimOnly(info.StartOffset > 0);
    info.ApplyAnimOnly();
    if (m_actors->playSkill(*actor, info) == -1 && entity.config->enableSkillFailProcess)
        m_actors->stopSkill(*actor, true, true);
    const ZEPH::String previous = entity.m_prevBaseAction;
    // Recorded even when playSkill returned -1, so a failure alone brings no new try on the next
    // frame.
    entity.m_prevBaseAction = name;
    entity.m_upperActionDirty = false;
    entity.m_baseActionDirty = false;
    m_actionEvents.push_back({&entity, "playBaseActionEvent", previous, name});
}

void EntityRender::playUpperAction(EntityClientHolder& holder, const ZEPH::String& name, bool force)
{
    EntityClient& entity = *holder.entity;
    ZEPH::ActorObject* actor = entity.m_actor;
    if (actor == nullptr)
        return;
    const bool changed = name != entity.m_prevUpperAction || force;
    if (!((changed && mayReplay(entity)) || entity.m_upperActionDirty))
        return;
    updateUpperElapsed(entity, name);
    if (entity.m_upperActionDirty)
        m_actors->stopUpperAnim(*actor);
    float speed = entity.m_upperActionScaleMode > 0 ? entity.baseActionScale : entity.m_upperActionSpeed;
    const auto scale = entity.m_actionTimeScales.find(entity.m_upperAction);
    if (scale != entity.m_actionTimeScales.end())
        speed = scale->second;
    ZEPH::UpperAnimPlayInfo info;
    info.SkillName = name;
    info.Loops = entity.m_upperActionLoop ? 0 : 1;
    info.Speed = speed;
    info.StartTime = entity.m_upperActionElapsedMs;
    // 30 ticks at 20 a second end at 1500 ms; multiplying before the integer division keeps the
    // fraction of a second.
    info.EndTime = entity.m_upperActionTicks * 1000 / whole(EntityClientHost::current().tickRate());
    info.SetUseStartTime(true);
    m_actors->playUpperAnim(*actor, info);
    const ZEPH::String previous = entity.m_prevUpperAction;
    entity.m_prevUpperAction = name;
    entity.m_upperActionDirty = false;
    m_actionEvents.push_back({&entity, "playUpperActionEvent", previous, name});
}
}
