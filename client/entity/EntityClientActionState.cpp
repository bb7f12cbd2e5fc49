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
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace QUADRON
{
using namespace std::string_view_literals;

namespace
{
// A climb yaw's sine or cosine this small counts as none, so a wall along an axis picks one side.
constexpr float ClimbAxisCutOff = 0.001f;
constexpr std::int32_t LadderDepth = 3;

// The ride actions' fallback key.
constexpr std::string_view BaseKey = "base";

template <typename Word>
Word wordAt(const char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof(Word));
    return word;
}

// The first and the last word of n >= sizeof(Word) bytes; `&`, not `&&`: both are read anyway
// and a branch between them would cost more than the second read.
template <typename Word>
bool sameEnds(const char* a, const char* b, std::size_t n)
{
    const bool head = wordAt<Word>(a) == wordAt<Word>(b);
    const bool tail = wordAt<Word>(a + n - sizeof(Word)) == wordAt<Word>(b + n - sizeof(Word));
    return head & tail;
}

// Action names are a few letters long: compared in place by their length and, without a loop,
// by two words that overlap to cover them.
[[gnu::always_inline]] inline bool sameName(const ZEPH::String& action, std::string_view name)
{
    const std::size_t n = name.size();
    if (action.size() != n)
        return false;
    const char* a = action.data();
    const char* b = name.data();
    if (n > 16)
        return std::memcmp(a, b, n) == 0;
    if (n >= 8)
        return sameEnds<std::uint64_t>(a, b, n);
    if (n >= 4)
        return sameEnds<std::uint32_t>(a, b, n);
    return n == 0 || ((a[0] == b[0]) & (a[n / 2] == b[n / 2]) & (a[n - 1] == b[n - 1]));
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
    const World* world = getWorld();
    const auto now = world != nullptr ? world->getTickCount() : 0;
    const bool hurt = isHurtingAt(static_cast<std::uint32_t>(now));
    // The choice names its action and the base action is written once, only when it changes.
    std::string_view chosen = chooseBaseAction(now, hurt);
    if (!m_passengers.empty() && !isIgnoredBaseAction(chosen))
    {
        // An empty mapping leaves the entity's own action.
        const ZEPH::String* mapped = rideActionFor(chosen);
        if (mapped != nullptr && !mapped->empty())
            chosen = *mapped;
    }
    if (!m_childActors.empty())
        replayChildActions(now);
    if (m_upperActionEndTick > 0 && m_upperActionEndTick < now)
    {
        if (!sameName(m_upperAction, "idle"sv))
            m_upperAction.assign("idle");
        m_upperActionEndTick = 0;
        m_upperActionElapsedMs = 0;
    }
    if (!sameName(m_upperAction, "idle"sv) && upperActionTakesWholeBody() && (!hurt || isControl()))
        chosen = m_upperAction;
    if (!sameName(m_baseAction, chosen))
        m_baseAction.assign(chosen.data(), chosen.size());
    if (config->enableActionUpdateToScript)
        entityScriptEvent("onUpdateActionState");
}

// Inlined into its only caller, so that the ten rules are one body with early outs.
[[gnu::always_inline]] inline std::string_view EntityClient::chooseBaseAction(std::int32_t now, bool hurt)
{
    // While a server move is smoothed its own flags count too.
    const bool smoothing = static_cast<float>(now) - m_moveStartTick < m_moveSmoothTicks;
    const bool moving = smoothing ? (m_serverIsMoving || isMoving) : isMoving;
    const bool grounded = smoothing ? (m_serverOnGround && onGround) : onGround;
    // Fields are written only when they change, so that a walk over settled entities leaves
    // their lines clean.
    if (grounded && isFalling)
        isFalling = false;
    if (!m_alwaysAction.empty())
        return m_alwaysAction;
    if (isDead())
    {
        if (m_upperActionEndTick != 0 || m_upperActionElapsedMs != 0)
        {
            m_upperActionEndTick = 0;
            m_upperActionElapsedMs = 0;
        }
        return m_baseAction;
    }
    if (config->carMove)
    {
        const float yaw = getRotationYaw() * ZEPH::Math::DEG_TO_RAD;
        const float forward = motion.y * std::cos(yaw) - std::sin(yaw) * motion.x;
        return forward > 0.0f ? "run"sv : (forward < 0.0f ? "back"sv : "idle"sv);
    }
    if (rideOnId >= 1)
        return "idle"sv;
    // Water, walls and ladders are only in a map: without one their checks answer no.
    const bool inMap = getMap() != nullptr;
    if (inMap && isSwimming())
    {
        const ZEPH::String& swimUp = config->swimUpAction;
        if (motion.y > 0.0f && !swimUp.empty() && m_actor != nullptr && m_actor->HasSkill(swimUp))
            return swimUp;
        return moving ? "swim"sv : "swim_idle"sv;
    }
    if (inMap && isClimbing() != ZEPH::Vector3::ZERO)
        return chooseClimbAction(moving);
    if (hurt)
        return prop.disableHurtAction == 0 ? "hurt"sv : std::string_view(m_baseAction);
    if (grounded)
        return chooseGroundedAction(moving);
    if (!inMap || !isOnLadder(LadderDepth))
        return chooseAirborneAction(moving);
    return m_baseAction;
}

std::string_view EntityClient::chooseClimbAction(bool moving) const
{
    const ZEPH::Vector3 step = getPosition() - m_prevPosition;
    if (step.length() == 0.0f || !moving)
        return "climb_static"sv;
    if (step.y > 0.0f)
        return "climb_up"sv;
    if (step.y < 0.0f)
        return "climb_down"sv;
    const float c = cutOff(std::cos(climbYaw * ZEPH::Math::DEG_TO_RAD));
    const float s = cutOff(std::sin(climbYaw * ZEPH::Math::DEG_TO_RAD));
    return step.x * c > 0.0f || step.z * s > 0.0f ? "climb_left"sv : "climb_right"sv;
}

[[gnu::always_inline]] inline std::string_view EntityClient::chooseGroundedAction(bool moving) const
{
    if (sameName(m_prevBaseAction, "jump2"sv) || sameName(m_baseAction, "jump_fall"sv) || isFalling)
        return "jump3"sv;
    if (groundedChoiceFrozen())
        return m_baseAction;
    if (config->enableBackMovementAction && forwardInput < 0.0f && prop.bodyTurnMax <= 90.0f &&
        EntityClientHost::current().isCameraFollowingBody())
        return config->backMovementAction;
    switch (movingStyle)
    {
    case Normal:
        // A controlled entity runs only while its control reports movement, unless it carries
        // passengers while it moves.
        return moving && (m_control == nullptr || (isMoving && !m_passengers.empty()) || m_control->hasMoveInput())
                   ? "run"sv
                   : "idle"sv;
    case Sneak:
        return moving ? "walk"sv : "sneak"sv;
    case Sprint:
        return moving ? "sprint"sv : "idle"sv;
    case Walk:
        return moving ? "walk"sv : "idle"sv;
    default:
        return m_baseAction;
    }
}

[[gnu::always_inline]] inline std::string_view EntityClient::chooseAirborneAction(bool moving)
{
    if (getFlyMode() != 0.0f)
        return moving ? "fly"sv : "idle"sv;
    if (!isFalling)
        return "jump2"sv;
    if (fallingAction.empty())
        return "jump_fall"sv;
    // The falling action plays once: the base action takes it before it is cleared.
    m_baseAction = fallingAction;
    fallingAction.clear();
    return m_baseAction;
}

bool EntityClient::upperActionTakesWholeBody() const
{
    if (sameName(m_upperAction, "idle"sv) || m_actor == nullptr || !m_actor->IsActorPrepared())
        return false;
    const ZEPH::ActorTemplateData* data = m_actor->GetTemplateData();
    return data == nullptr || !data->SeparateUpperLower || m_actor->GetActionChannel(m_upperAction).empty();
}

bool EntityClient::isIgnoredBaseAction(std::string_view action) const
{
    return !m_ignoreCheckSelfBaseActions.empty() && m_ignoreCheckSelfBaseActions.count(ZEPH::String(action)) != 0;
}

const ZEPH::String* EntityClient::rideActionFor(std::string_view action) const
{
    // A table of a few entries, read in one pass for the action's entry and the fallback's.
    const ZEPH::String* fallback = nullptr;
    for (const auto& [key, mapped] : m_actions)
    {
        if (sameName(key, action))
            return &mapped;
        if (sameName(key, BaseKey))
            fallback = &mapped;
    }
    return fallback;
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
