#include "client/entity/EntityClient.h"

#include "client/entity/ControlBase.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "engine/actor/ActorObject.h"
#include "engine/math/Math.h"
#include "logic/world/GameSettings.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace QUADRON
{
namespace
{
// A climb yaw's sine or cosine this small counts as none, so a wall along an axis picks one side.
constexpr float ClimbAxisCutOff = 0.001f;
constexpr std::int32_t LadderDepth = 3;

// Shared names, so that a choice copies a short string instead of measuring a literal.
namespace Action
{
const ZEPH::String Idle = "idle";
const ZEPH::String Run = "run";
const ZEPH::String Back = "back";
const ZEPH::String Walk = "walk";
const ZEPH::String Sneak = "sneak";
const ZEPH::String Sprint = "sprint";
const ZEPH::String Swim = "swim";
const ZEPH::String SwimIdle = "swim_idle";
const ZEPH::String ClimbStatic = "climb_static";
const ZEPH::String ClimbUp = "climb_up";
const ZEPH::String ClimbDown = "climb_down";
const ZEPH::String ClimbLeft = "climb_left";
const ZEPH::String ClimbRight = "climb_right";
const ZEPH::String Hurt = "hurt";
const ZEPH::String Jump2 = "jump2";
const ZEPH::String Jump3 = "jump3";
const ZEPH::String JumpFall = "jump_fall";
const ZEPH::String Fly = "fly";
const ZEPH::String BaseKey = "base";
}

// A test against a literal that compiles to a length and a word compare.
template <std::size_t N>
bool isNamed(const ZEPH::String& value, const char (&name)[N])
{
    return value.size() == N - 1 && std::memcmp(value.data(), name, N - 1) == 0;
}

float cutOff(float value) { return std::fabs(value) < ClimbAxisCutOff ? 0.0f : value; }

bool groundedChoiceFrozen()
{
    const GameSettings* settings = EntityClientHost::current().gameSettings();
    return settings != nullptr && settings->freezeGroundedAction;
}
}

void EntityClient::updateActionState()
{
    if (isStaticEntity)
        return;
    const std::uint32_t tick = getTickCount();
    const auto now = static_cast<std::int32_t>(tick);
    const bool hurt = isHurtingAt(tick);
    chooseBaseAction(now, hurt);
    if (!m_passengers.empty() && !isIgnoredBaseAction(m_baseAction))
    {
        // An empty mapping leaves the entity's own action.
        const ZEPH::String* mapped = rideActionFor(m_baseAction);
        if (mapped != nullptr && !mapped->empty())
            m_baseAction = *mapped;
    }
    if (!m_childActors.empty())
        replayChildActions(now);
    if (m_upperActionEndTick > 0 && m_upperActionEndTick < now)
    {
        m_upperAction = Action::Idle;
        m_upperActionEndTick = 0;
        m_upperActionElapsedMs = 0;
    }
    if (!isNamed(m_upperAction, "idle") && upperActionTakesWholeBody() && (!hurt || isControl()))
        m_baseAction = m_upperAction;
    if (config->enableActionUpdateToScript)
        entityScriptEvent("onUpdateActionState");
}

void EntityClient::chooseBaseAction(std::int32_t now, bool hurt)
{
    // While a server move is smoothed its own flags count too.
    const bool smoothing = static_cast<float>(now) - m_moveStartTick < m_moveSmoothTicks;
    const bool moving = smoothing ? (m_serverIsMoving || isMoving) : isMoving;
    const bool grounded = smoothing ? (m_serverOnGround && onGround) : onGround;
    if (grounded)
        isFalling = false;
    const bool inMap = getMap() != nullptr;

    if (!m_alwaysAction.empty())
        m_baseAction = m_alwaysAction;
    else if (isDead())
    {
        m_upperActionEndTick = 0;
        m_upperActionElapsedMs = 0;
    }
    else if (config->carMove)
    {
        const float yaw = getRotationYaw() * ZEPH::Math::DEG_TO_RAD;
        const float forward = motion.y * std::cos(yaw) - std::sin(yaw) * motion.x;
        m_baseAction = forward > 0.0f ? Action::Run : (forward < 0.0f ? Action::Back : Action::Idle);
    }
    else if (rideOnId >= 1)
        m_baseAction = Action::Idle;
    // Water, walls and ladders are only in a map: without one their checks answer no.
    else if (inMap && isSwimming())
    {
        m_baseAction = moving ? Action::Swim : Action::SwimIdle;
        const ZEPH::String& swimUp = config->swimUpAction;
        if (motion.y > 0.0f && !swimUp.empty() && m_actor != nullptr && m_actor->HasSkill(swimUp))
            m_baseAction = swimUp;
    }
    else if (inMap && isClimbing() != ZEPH::Vector3::ZERO)
        chooseClimbAction(moving);
    else if (hurt)
    {
        if (prop.disableHurtAction == 0)
            m_baseAction = Action::Hurt;
    }
    else if (grounded)
        chooseGroundedAction(moving);
    else if (!inMap || !isOnLadder(LadderDepth))
        chooseAirborneAction(moving);
}

void EntityClient::chooseClimbAction(bool moving)
{
    const ZEPH::Vector3 step = getPosition() - m_prevPosition;
    if (step.length() == 0.0f || !moving)
        m_baseAction = Action::ClimbStatic;
    else if (step.y > 0.0f)
        m_baseAction = Action::ClimbUp;
    else if (step.y < 0.0f)
        m_baseAction = Action::ClimbDown;
    else
    {
        const float c = cutOff(std::cos(climbYaw * ZEPH::Math::DEG_TO_RAD));
        const float s = cutOff(std::sin(climbYaw * ZEPH::Math::DEG_TO_RAD));
        m_baseAction = step.x * c > 0.0f || step.z * s > 0.0f ? Action::ClimbLeft : Action::ClimbRight;
    }
}

void EntityClient::chooseGroundedAction(bool moving)
{
    if (isNamed(m_prevBaseAction, "jump2") || isNamed(m_baseAction, "jump_fall") || isFalling)
    {
        m_baseAction = Action::Jump3;
        return;
    }
    if (groundedChoiceFrozen())
        return;
    switch (movingStyle)
    {
    case Normal:
        if (m_control == nullptr || (isMoving && !m_passengers.empty()))
            m_baseAction = moving ? Action::Run : Action::Idle;
        else
            m_baseAction = moving && m_control->hasMoveInput() ? Action::Run : Action::Idle;
        break;
    case Sneak:
        m_baseAction = moving ? Action::Walk : Action::Sneak;
        break;
    case Sprint:
        m_baseAction = moving ? Action::Sprint : Action::Idle;
        break;
    case Walk:
        m_baseAction = moving ? Action::Walk : Action::Idle;
        break;
    default:
        break;
    }
    if (config->enableBackMovementAction && forwardInput < 0.0f && prop.bodyTurnMax <= 90.0f &&
        EntityClientHost::current().isCameraFollowingBody())
        m_baseAction = config->backMovementAction;
}

void EntityClient::chooseAirborneAction(bool moving)
{
    m_baseAction = Action::Jump2;
    const float fly = getFlyMode();
    if (fly != 0.0f)
        m_baseAction = moving ? Action::Fly : Action::Idle;
    else if (isFalling)
    {
        m_baseAction = Action::JumpFall;
        // The falling action plays once.
        if (!fallingAction.empty())
        {
            m_baseAction = fallingAction;
            fallingAction.clear();
        }
    }
}

bool EntityClient::upperActionTakesWholeBody() const
{
    if (isNamed(m_upperAction, "idle") || m_actor == nullptr || !m_actor->IsActorPrepared())
        return false;
    const ZEPH::ActorTemplateData* data = m_actor->GetTemplateData();
    return data == nullptr || !data->SeparateUpperLower || m_actor->GetActionChannel(m_upperAction).empty();
}

bool EntityClient::isIgnoredBaseAction(const ZEPH::String& action) const
{
    return m_ignoreCheckSelfBaseActions.count(action) != 0;
}

const ZEPH::String* EntityClient::rideActionFor(const ZEPH::String& action) const
{
    auto found = m_actions.find(action);
    if (found == m_actions.end())
        found = m_actions.find(Action::BaseKey);
    return found != m_actions.end() ? &found->second : nullptr;
}

void EntityClient::followRiddenBaseAction()
{
    World* world = getWorld();
    if (rideOnId <= 0 || world == nullptr || isIgnoredBaseAction(m_baseAction))
        return;
    const auto* ridden = dynamic_cast<const EntityClient*>(world->getEntity(rideOnId));
    if (ridden == nullptr)
        return;
    if (const ZEPH::String* mapped = rideActionFor(ridden->m_baseAction))
        m_baseAction = mapped->empty() ? ridden->m_baseAction : *mapped;
}

void EntityClient::replayChildActions(std::int32_t now)
{
    if (m_childActors.empty() || m_actor == nullptr)
        return;
    EntityRender* render = EntityRender::current();
    if (render == nullptr)
        return;
    std::vector<ZEPH::ActorObject*> children;
    for (const auto& [socket, record] : m_childActors)
    {
        const bool base = record.baseEndTick == now;
        const bool upper = record.upperEndTick == now;
        if (!base && !upper)
            continue;
        children.clear();
        m_actor->GetChildActorsAtSocket(socket, children);
        for (ZEPH::ActorObject* child : children)
        {
            if (base)
                render->playChildAction(*child, record.action, false);
            if (upper)
                render->playChildAction(*child, record.action, true);
        }
    }
}
}
