/*
 * Moves an entity by one tick against the physics world. tryMove is the entry: it turns the wish
 * into motion through calcMoveMotion, then hands over to one mover chosen by water, climbing,
 * flight, fall, sneaking or ground. The movers share motion, onGround, isMoving and
 * collidableUnderfoot, and are built from the same steps: sweep, move to the contact, slide the
 * rest. What one tick leaves in motion, onGround and lastWishMove is input to the next, so a mover
 * must leave them consistent even when it gives up early. Trial moves such as stepping up or auto
 * jumping take a snapshot first and restore it when they fail.
 */
#include "engine/config/GlobalProperty.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "logic/instance/Instance.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/GridRayIterator.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float DegreesPerRadian = 57.29577f;
constexpr float RadiansPerDegree = 0.01745329f;
// How far a slide with push-out steps back out of what already touches.
constexpr float PushOutDistance = 0.02f;
// A sneaking entity may walk down onto ground this far below.
constexpr float SneakStairDepth = 0.6f;
// The fly factor of forced swimming.
constexpr float ForcedSwimFly = 0.3f;

bool isZeroVector(const ZEPH::Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

bool differsHorizontally(const ZEPH::Vector3& a, const ZEPH::Vector3& b) { return a.x != b.x || a.z != b.z; }

bool differs(const ZEPH::Vector3& a, const ZEPH::Vector3& b) { return differsHorizontally(a, b) || a.y != b.y; }

// A vector too short to normalise comes back as it is, so a zero wish stays zero when it is later
// scaled by a speed.
ZEPH::Vector3 normalisedUnlessTiny(const ZEPH::Vector3& v)
{
    ZEPH::Vector3 unit = v;
    if (unit.length() > 1e-8f)
        unit.normalise();
    return unit;
}

// The lowest vertical motion; a missing table or entry is logged and reads as 0.
float lowestVerticalMotion()
{
    const ZEPH::GlobalProperty* table = ZEPH::GlobalProperty::Instance();
    if (table == nullptr)
    {
        ZEPH_LOG_ERROR("get property %s failed!", "MaxYMotion");
        return 0.0f;
    }
    return table->getFloatProperty("MaxYMotion");
}


BlockPos cellOf(const ZEPH::Vector3& point)
{
    return BlockPos{ZEPH::Math::FloorToInt(point.x), ZEPH::Math::FloorToInt(point.y), ZEPH::Math::FloorToInt(point.z)};
}
}

// The small lift on y keeps an entity that rests a hair below a block boundary in the upper cell:
// y = 63.9995 gives 64, not 63.
BlockPos Entity::entityBlockPos() const
{
    const ZEPH::Vector3& p = getPosition();
    return BlockPos{ZEPH::Math::FloorToInt(p.x), ZEPH::Math::FloorToInt(p.y + 0.001f), ZEPH::Math::FloorToInt(p.z)};
}

// Never returns null: without a map or a config it hands out one shared default, so callers
// dereference the result unchecked.
std::shared_ptr<BlockConfig> Entity::blockConfigAt(const BlockPos& pos) const
{
    std::shared_ptr<BlockConfig> config = getMap() != nullptr ? getMap()->getBlockConfig(pos, false) : nullptr;
    if (config != nullptr)
        return config;
    static const std::shared_ptr<BlockConfig> s_plain = std::make_shared<BlockConfig>();
    return s_plain;
}

bool Entity::isAirAt(const BlockPos& pos) const { return getMap() == nullptr || getMap()->getBlockId(pos) == 0; }

// Scales a per-tick rate by the AI tick interval for controlled entities. An interval of 2 leaves
// the value unchanged, 4 doubles it; those that do not count as players are also scaled by
// aiFixSpeedRate.
float Entity::controlledRate(float value) const
{
    if (!isControl())
        return value;
    float rate = static_cast<float>(config->aiTickInterval) * value * 0.5f;
    if (!countsAsPlayer())
        rate *= static_cast<float>(config->aiFixSpeedRate);
    return rate;
}

float Entity::getSpeed() const
{
    if (getMap() == nullptr)
        return 0.0f;
    float base = isSwimming() ? prop.swimSpeed : prop.moveSpeed;
    if (movingStyle == Sneak)
        base *= prop.sneakDownRate;
    else if (movingStyle == Sprint)
        base *= prop.sprintUpRate;
    else if (movingStyle == Walk)
        base *= prop.walkSpeedRate;
    // The cap of the block at the feet applies before controlledRate, so the final speed of a
    // controlled entity may lie above maxSpeed.
    const float speed = controlledRate(std::min(prop.moveFactor * base, blockConfigAt(entityBlockPos())->maxSpeed));
    return speed < 0.0f ? 0.0f : speed;
}

float Entity::getFlyMode() const
{
    if (forceSwimMode)
        return ForcedSwimFly;
    return flyMode != 0.0f ? flyMode : prop.flyModulus;
}

// Tests the cell at the height of the waterline, not at the feet, so wading in shallow water is
// not swimming. Forced swimming still needs a map.
bool Entity::isSwimming() const
{
    if (getMap() == nullptr)
        return false;
    if (forceSwimMode)
        return true;
    const ZEPH::Vector3& p = getPosition();
    return blockConfigAt(cellOf(ZEPH::Vector3(p.x, p.y + config->waterline, p.z)))->canSwim;
}

bool Entity::isAtWaterSurface() const
{
    const ZEPH::Vector3& p = getPosition();
    return !blockConfigAt(cellOf(ZEPH::Vector3(p.x, p.y + config->waterline + 0.1f, p.z)))->canSwim;
}

// Answers with a point in the climbable cell rather than a yes or no; the zero vector means not
// climbing. With climbType 1 the cell above the feet counts too, and the one below only if the
// feet's own cell is not air.
ZEPH::Vector3 Entity::isClimbing() const
{
    if (getMap() == nullptr)
        return ZEPH::Vector3::ZERO;
    const ZEPH::Vector3& p = getPosition();
    const BlockPos cell = entityBlockPos();
    if (forceClimbMode || blockConfigAt(cell)->climbSpeed != 0.0f)
        return p;
    if (config->climbType == 1)
    {
        if (blockConfigAt(BlockPos{cell.x, cell.y + 1, cell.z})->climbSpeed != 0.0f)
            return ZEPH::Vector3(p.x, p.y + 1.0f, p.z);
        if (blockConfigAt(BlockPos{cell.x, cell.y - 1, cell.z})->climbSpeed != 0.0f && !isAirAt(cell))
            return ZEPH::Vector3(p.x, p.y - 1.0f, p.z);
    }
    return ZEPH::Vector3::ZERO;
}

bool Entity::jump(float x, float z)
{
    // A swimmer's jump changes only the vertical motion and skips the canJump and canMove checks.
    // Forced swimmers and boats go on to the ordinary jump below.
    if (isSwimming() && !forceSwimMode && !config->canBoat)
    {
        motion.y = config->swimJumpSpeedFactor * prop.jumpSpeed;
        onGround = false;
        return true;
    }
    if (!config->canJump || !canMove())
        return false;
    // maxJumpSpeed only ever lowers the jump, and zero or less means no limit.
    const float speed = config->maxJumpSpeed > 0.0f && config->maxJumpSpeed < prop.jumpSpeed ? config->maxJumpSpeed : prop.jumpSpeed;
    motion = ZEPH::Vector3(x, speed, z);
    onGround = false;
    return true;
}

// Forward input (0, 0, 1) becomes (0, 1, 0), straight up whatever the yaw. Sideways input (1, 0,
// 0) at a climbYaw of 90 becomes (0, 0, 1).
ZEPH::Vector3 Entity::climbDirection(const ZEPH::Vector3& input) const
{
    // A quarter turn makes the forward input upward, then the turn about the vertical axis.
    const ZEPH::Vector3 up(input.x, input.z, -input.y);
    const float t = -climbYaw * RadiansPerDegree;
    const float c = std::cos(t);
    const float s = std::sin(t);
    return ZEPH::Vector3(up.x * c + up.z * s, up.y, up.z * c - up.x * s);
}

bool Entity::isHurtStopped() const
{
    return hurtUntilTick > 0 && static_cast<std::int64_t>(getTickCount()) < hurtUntilTick &&
           prop.enableMovementWhenHurt <= 0;
}

Entity::MoveSnapshot Entity::snapshot()
{
    MoveSnapshot saved{getPosition(), btTransform::getIdentity()};
    if (InstanceRigidBody* body = getRigidBody())
        saved.colliderTransform = body->getWorldTransform();
    return saved;
}

// Puts back position and collider together, but not motion, onGround or isMoving; a caller that
// abandons a move has to set those itself.
void Entity::restore(const MoveSnapshot& saved)
{
    // Through setWorldTransform, so that the collider's change counter advances.
    if (InstanceRigidBody* body = getRigidBody())
        body->setWorldTransform(saved.colliderTransform);
    MovableNode::setPosition(saved.position);
    markAabbDirty();
}

// Removes from displacement the part that runs into the surface, and returns whether outNormal was
// the one facing it. With outNormal (0, 1, 0), a displacement of (1, -0.5, 0) becomes (1, 0, 0).
// Callers pass motion itself, so the lost part is gone for later ticks too. Only the outNormal
// case can push out.
bool Entity::slideOn(ZEPH::Vector3& displacement, const SweepResult& hit, bool pushOut)
{
    const ZEPH::Vector3& touch = hit.outNormal;
    if (displacement.dot(touch) >= 0.0f)
    {
        displacement -= hit.normal * displacement.dot(hit.normal);
        return false;
    }
    displacement -= touch * displacement.dot(touch);
    if (pushOut)
        move(touch * PushOutDistance);
    return true;
}

void Entity::tryMove(const ZEPH::Vector3& wishMove, const ZEPH::Vector3& moveInput)
{
    PhysicsCpuTiming timing("try_move");
    isFalling = false;
    // Must come before calcMoveMotion, which uses onGround to choose the acceleration and the
    // starting fall speed.
    if (motion.y > 0.0f)
        onGround = false;
    if (!config->notUpdateMotion)
        calcMoveMotion(motion, wishMove);
    // Stored only after calcMoveMotion, which compares the new wish with the previous one to
    // detect a sharp turn.
    lastWishMove = wishMove;
    lastMoveInput = moveInput;

    if (isSwimming())
    {
        updateCollidableUnderfoot();
        const BlockPos ahead = cellOf(getPosition() + wishMove);
        // Leaving the water: the cell one wish ahead is solid and something is underfoot, so the
        // swimmer may auto jump onto the bank.
        const bool exit = !isAirAt(ahead) && !blockConfigAt(ahead)->canSwim &&
                          collidableUnderfoot.target.getKind() != TestTarget::Nothing;
        const bool surface = isAtWaterSurface();
        if (forceSwimMode || surface || exit)
        {
            if (motion.y > 0.0f)
                moveJumping();
            else
                moveInWater((surface || exit) && !isZeroVector(wishMove));
        }
        else
            moveInWater(false);
        return;
    }

    bool climbed = false;
    if (forceClimbMode)
    {
        motion = normalisedUnlessTiny(climbDirection(moveInput)) * forceClimbSpeed;
        climbed = true;
    }
    else
        climbed = climbLadder(moveInput);
    // The climb has only set motion so far; the movers below carry it out.
    if (climbed)
    {
        if (motion.y > 0.0f)
            moveJumping();
        else
            moveFalling();
        // Set after the mover, since moveFalling decides onGround by contact and a climber may
        // touch nothing. Unless the input points backwards, a small upward motion remains for the
        // next tick.
        onGround = true;
        if (forwardInput >= 0.0f)
            motion.y = 0.2f;
        return;
    }

    // The order matters: flight, forced swimming and a rise without gravity take the free move
    // before the jump and fall tests can claim them. Sneaking and walking are reached only on the
    // ground or with negative gravity.
    if ((motion.y > 0.0f && prop.gravity == 0.0f) || forceSwimMode || flyMode != 0.0f || prop.flyModulus != 0.0f)
        moveFree();
    else if (motion.y > 0.0f)
        moveJumping();
    else if (!onGround && prop.gravity >= 0.0f)
    {
        isFalling = true;
        moveFalling();
    }
    else if (movingStyle == Sneak)
        moveSneaking();
    else
        moveOnGround(config->autoJump && canMove() && !isZeroVector(wishMove));
}

ZEPH::Vector3& Entity::calcMoveMotion(ZEPH::Vector3& out, const ZEPH::Vector3& wishMove)
{
    PhysicsCpuTiming timing("calcMoveMotion");
    // out may be motion itself, as in tryMove, so the old value is copied first and out is written
    // only at the end.
    const ZEPH::Vector3 current = motion;
    ZEPH::Vector3 result = current;
    // Gravity builds on this value. At a gravity of 0.08 a grounded entity gets -0.08, while one
    // falling at -0.5 gets -0.58.
    const float keptY = onGround ? 0.0f : current.y;
    const bool flying = flyMode != 0.0f || prop.flyModulus != 0.0f;
    // Normally the vertical part is taken out here, so that braking and the speed cap act on
    // horizontal motion alone; gravity brings it back from keptY.
    result.y = forceSwimMode || prop.gravity == 0.0f ? current.y : 0.0f;
    const float speed = getSpeed();

    if (config->enableRotateResetMotion && !isZeroVector(wishMove) && !isZeroVector(lastWishMove))
    {
        const ZEPH::Vector3& last = lastWishMove;
        // Cosine of the horizontal angle between the last wish and this one; reversing gives -1,
        // or 180 degrees. The bounds below keep rounding from pushing acos out of its domain. A
        // purely vertical wish gives 0/0, and the resulting NaN fails the comparison, so motion is
        // kept.
        const float c = (last.x * wishMove.x + last.z * wishMove.z) /
                        std::sqrt((last.x * last.x + last.z * last.z) * (wishMove.x * wishMove.x + wishMove.z * wishMove.z));
        const float angle = c <= -1.0f ? 3.14159265f : (c >= 1.0f ? 0.0f : std::acos(c));
        if (angle * DegreesPerRadian >= prop.rotateResetMotionAngle)
            result.x = result.z = 0.0f;
    }

    const ZEPH::Vector3 direction = normalisedUnlessTiny(wishMove);
    // While hurt-stopped, the motion it already has carries on without steering, braking or a
    // speed cap.
    if (!isHurtStopped())
    {
        const bool wants = canMove() && !isZeroVector(wishMove);
        // In the air only a quarter of the acceleration is available, for braking as well as for
        // speeding up.
        const float acc = controlledRate(onGround ? prop.moveAcc : prop.moveAcc * 0.25f);
        if (!wants)
        {
            // Braking takes acc off the length: 0.5 with an acc of 0.1 becomes 0.4. At acc or
            // below it stops dead, which prevents overshooting into reverse and dividing by zero.
            const float length = result.length();
            if (length * length > acc * acc)
                result -= result / length * acc;
            else
                result = ZEPH::Vector3::ZERO;
        }
        else if (forceSwimMode)
        {
            result = wishMove;
            if (current.y > 0.0f)
                result.y = current.y;
        }
        else if (flying)
            result = wishMove;
        else if (std::fabs(acc) > 1e-4f * std::max(1.0f, std::fabs(acc)))
            result += direction * acc;
        else
            result = direction * speed;

        // Mode 1 limits each axis by the wished direction, so drift across that direction vanishes
        // at once, and with no wish everything stops. Otherwise only the total length is capped
        // and the direction kept.
        if (config->limitSpeedMode == 1)
        {
            const ZEPH::Vector3 limit = direction * speed;
            result.x = std::clamp(result.x, -std::fabs(limit.x), std::fabs(limit.x));
            result.y = std::clamp(result.y, -std::fabs(limit.y), std::fabs(limit.y));
            result.z = std::clamp(result.z, -std::fabs(limit.z), std::fabs(limit.z));
        }
        else if (result.length() > speed)
            result = result * (speed / result.length());
    }

    if (prop.gravity > 0.0f && !forceSwimMode && !flying)
        result.y = keptY - prop.gravity;
    if (prop.antiGravity > 0.0f)
        result.y += prop.antiGravity;
    // maxFallSpeed is a positive number, negated here to serve as the lower bound of vertical
    // motion.
    result.y = std::max(result.y, -blockConfigAt(entityBlockPos())->maxFallSpeed);
    if (isSwimming())
    {
        // A boat rises at 0.1 until its waterline is at the surface and then no longer sinks.
        // Other swimmers hold their height while moving sideways, unless fallAtSwimming is set,
        // and otherwise sink at 0.1 at most.
        if (config->canBoat)
            result.y = !isAtWaterSurface() ? 0.1f : std::max(result.y, 0.0f);
        else if ((result.x != 0.0f || result.z != 0.0f) && result.y < 0.0f && !config->fallAtSwimming)
            result.y = 0.0f;
        else
            result.y = std::max(result.y, -0.1f);
    }
    if (isFlying)
    {
        // The band of 0.2 above the limit holds the height steady; only beyond it is the flyer
        // brought down, which avoids bobbing around the limit.
        const float high = static_cast<float>(prop.maxFlyHigh);
        if (getPosition().y > high + 0.2f)
            result.y = -0.1f;
        else if (getPosition().y > high)
            result.y = 0.0f;
    }
    if (!forceSwimMode)
    {
        // Runs after gravity, water and the height limit, so in flight the wish's vertical part
        // replaces what they gave.
        const float factor = flyMode != 0.0f ? flyMode : prop.flyModulus;
        if (factor > 0.0f)
            result.y = wishMove.y;
    }
    result.y = std::max(result.y, lowestVerticalMotion());
    // Added after all limits, so extra motion can exceed both the speed cap and the lowest
    // vertical motion.
    result += ZEPH::Vector3(prop.extraMotionX, prop.extraMotionY, prop.extraMotionZ);
    out = result;
    return out;
}

void Entity::moveFree() { moveTwoPass(TwoPassMove::Free); }

void Entity::moveJumping() { moveTwoPass(TwoPassMove::Jumping); }

void Entity::moveFalling() { moveTwoPass(TwoPassMove::Falling); }

// Sweeps the whole motion, goes to the first contact, slides, then sweeps what is left. After a
// second contact only the vertical remainder is tried, so an entity wedged in a corner still rises
// or falls.
void Entity::moveTwoPass(TwoPassMove kind)
{
    const ZEPH::Vector3 start = getPosition();
    // Kept from before the slide, which may cancel motion.y; land needs the true impact speed.
    const float fallSpeed = motion.y;
    // Reads the contact found earlier, since this function clears it at the end.
    if (kind == TwoPassMove::Free)
        onGround = collidableUnderfoot.target.getKind() != TestTarget::Nothing;

    const SweepResult first = sweep(motion, ZEPH::Vector3::ZERO);
    if (!first.collided)
        move(motion);
    else
    {
        move(motion * first.moveRatio);
        const bool tookTouch = slideOn(motion, first, kind != TwoPassMove::Free);
        // Sliding along a slanted surface can turn part of the motion upwards; a fall must not
        // gain height that way.
        if (kind == TwoPassMove::Falling && !tookTouch)
            motion.y = std::min(motion.y, 0.0f);
        // motion has already been slid here. If the first contact came at a ratio of 0.25, three
        // quarters of the new motion remain.
        const ZEPH::Vector3 rest = motion * (1.0f - first.moveRatio);
        const SweepResult second = sweep(rest, ZEPH::Vector3::ZERO);
        if (!second.collided)
            move(rest);
        else
        {
            move(rest * second.moveRatio);
            moveUntilCollide(ZEPH::Vector3(0.0f, rest.y - rest.y * second.moveRatio, 0.0f));
            // The head touched a ceiling.
            if (kind == TwoPassMove::Jumping && sweep(ZEPH::Vector3(0.0f, 1e-4f, 0.0f), ZEPH::Vector3::ZERO).collided)
                motion.y = 0.0f;
        }
    }

    if (kind == TwoPassMove::Falling)
    {
        land(start, fallSpeed);
        return;
    }
    collidableUnderfoot = ContactTestResult();
    isMoving = differs(getPosition(), start);
}

// Settles a fall. onGround still holds the state before the move, so bounce and spring act only on
// the tick of touching down.
void Entity::land(const ZEPH::Vector3& start, float fallSpeed)
{
    updateUnderfootAndSettle();
    const TestTarget& underfoot = collidableUnderfoot.target;
    if (underfoot.getKind() == TestTarget::Nothing || onGround)
        onGround = underfoot.getKind() != TestTarget::Nothing;
    else
    {
        float spring = 0.0f;
        float bounce = 0.0f;
        if (underfoot.getKind() == TestTarget::Block)
        {
            const std::shared_ptr<BlockConfig> block = blockConfigAt(underfoot.getBlockPos());
            spring = block->spring;
            bounce = block->bounceHeight;
        }
        else if (const auto* carrier = dynamic_cast<const Entity*>(underfoot.findInstance());
                 carrier != nullptr && carrier->config->bounceHeight != 0.0f)
            bounce = carrier->config->bounceHeight;
        // Bounce reaches a set height from any fall faster than 0.2, by v = sqrt(2gh): gravity
        // 0.08 and height 1 give 0.4. Spring instead returns a share of the impact speed, and
        // applies only when the bounce does not.
        if (bounce > 0.0f && fallSpeed < -0.2f && prop.bounceAble > 0.0f)
            motion.y = std::sqrt(prop.gravity * 2.0f * bounce);
        else if (spring > 0.0f && !(fallSpeed >= -0.2f))
            motion.y = -fallSpeed * spring;
        onGround = true;
    }
    // The event carries a positive speed: with dropDamageStart 1, a fall at -1.2 reports 1.2.
    // Landing while swimming reports nothing.
    if (onGround && !isSwimming() && !(fallSpeed >= -prop.dropDamageStart))
        entityScriptEvent("dropDamage", -fallSpeed);
    isMoving = differs(getPosition(), start);
}

// Tries the cheapest way past an obstacle first: plain move, step up, auto jump, slide. Every exit
// except the auto jump goes through finishGroundMove.
void Entity::moveOnGround(bool tryJump)
{
    motion.y = 0.0f;
    const SweepResult first = sweep(motion, ZEPH::Vector3::ZERO);
    if (!first.collided)
    {
        move(motion);
        finishGroundMove();
        return;
    }
    const ZEPH::Vector3 travelled = motion * first.moveRatio;
    const MoveSnapshot beforeStep = snapshot();
    move(travelled);

    // With this option a part that is not anchored stops the walker at the contact; it is neither
    // stepped onto nor slid along.
    if (config->disableUnanchorStep && first.targetKind == TestTarget::InstanceTarget)
    {
        const BasePart* part = BasePart::fromInstance(Instance::getByInstanceId(first.targetPayload));
        if (part != nullptr && !part->getUseAnchor())
        {
            finishGroundMove();
            return;
        }
    }
    if (tryStepUp(motion - travelled))
    {
        finishGroundMove();
        return;
    }
    if (tryJump)
    {
        // The jump is judged from the starting point with the full motion, so the walk to the
        // contact is undone first and repeated if the jump is refused.
        restore(beforeStep);
        if (tryAutoJump(motion))
            return;
        move(travelled);
    }
    if (config->moveOutNormal)
    {
        // At a slideAngle of 30 the limit is -cos(30), about -0.866. A direction giving -0.95,
        // some 18 degrees off head-on, stops; a flatter approach slides. A contact without a
        // horizontal normal stops as well.
        if (config->slideAngle > 1.1920929e-7f)
        {
            const ZEPH::Vector3 along = normalisedUnlessTiny(ZEPH::Vector3(motion.x, 0.0f, motion.z));
            const ZEPH::Vector3 wall(first.normal.x, 0.0f, first.normal.z);
            // A nearly head-on wall does not slide.
            if (isZeroVector(wall) || along.dot(normalisedUnlessTiny(wall)) < -std::cos(config->slideAngle * RadiansPerDegree))
            {
                finishGroundMove();
                return;
            }
        }
        const ZEPH::Vector3& touch = first.outNormal;
        const float pressing = motion.dot(touch);
        if (pressing < 0.0f)
        {
            motion -= touch * pressing;
            move(ZEPH::Vector3(touch.x * PushOutDistance, 0.0f, touch.z * PushOutDistance));
        }
        else
            motion -= first.normal * motion.dot(first.normal);
        // A slanted normal would otherwise leave vertical motion in a ground move.
        motion.y = 0.0f;
        const ZEPH::Vector3 slide = motion * (1.0f - first.moveRatio);
        const SweepResult second = sweep(slide, ZEPH::Vector3::ZERO);
        if (second.moveRatio > 0.0f)
            move(slide * second.moveRatio);
        if (second.moveRatio < 1.0f)
        {
            // What is left of the slide, stepped over what stopped it.
            const ZEPH::Vector3 left = slide * (1.0f - second.moveRatio);
            // Up, across, along whatever blocks that, and down by the same height, so the walker
            // does not end the move floating.
            moveUntilCollide(ZEPH::Vector3(0.0f, config->stepHeight, 0.0f));
            const SweepResult third = sweep(left, ZEPH::Vector3::ZERO);
            move(left * third.moveRatio);
            ZEPH::Vector3 remaining = left * (1.0f - third.moveRatio);
            remaining -= third.normal * remaining.dot(third.normal);
            moveUntilCollide(remaining);
            moveUntilCollide(ZEPH::Vector3(0.0f, -config->stepHeight, 0.0f));
        }
    }
    finishGroundMove();
}

void Entity::finishGroundMove()
{
    // Keeps the walker on the ground going down slopes and steps.
    if (getMap() != nullptr && getMap()->getMoveDownGravity() != 0.0f)
        moveUntilCollide(ZEPH::Vector3(0.0f, -getMap()->getMoveDownGravity(), 0.0f));
    updateUnderfootAndSettle();
    // Walking off an edge leaves nothing underfoot, which makes the next tryMove choose the fall.
    onGround = collidableUnderfoot.target.getKind() != TestTarget::Nothing;
    isMoving = motion.x != 0.0f || motion.z != 0.0f;
}

// Lifts by stepHeight, crosses and lowers again. With a stepHeight of 0.5 a ledge of 0.3 is
// cleared and the last move drops 0.2 onto it. The whole rest must be free up there; otherwise
// everything is put back and false returned.
bool Entity::tryStepUp(const ZEPH::Vector3& rest)
{
    const MoveSnapshot saved = snapshot();
    moveUntilCollide(ZEPH::Vector3(0.0f, config->stepHeight, 0.0f));
    if (sweep(rest, ZEPH::Vector3::ZERO).collided)
    {
        restore(saved);
        return false;
    }
    move(rest);
    moveUntilCollide(ZEPH::Vector3(0.0f, -config->stepHeight, 0.0f));
    return true;
}

// Only probes whether wanted is free at jumpHeight. On success the position is unchanged and just
// motion is set, so the rise itself happens from the next tick on.
bool Entity::tryAutoJump(const ZEPH::Vector3& wanted)
{
    if (!config->canJump || !canMove() || movingStyle == Sneak)
        return false;
    const MoveSnapshot saved = snapshot();
    moveUntilCollide(ZEPH::Vector3(0.0f, config->jumpHeight, 0.0f));
    const bool blocked = sweep(wanted, ZEPH::Vector3::ZERO).collided;
    restore(saved);
    if (blocked)
        return false;
    jump(wanted.x, wanted.z);
    collidableUnderfoot = ContactTestResult();
    isMoving = true;
    return true;
}

void Entity::moveSneaking()
{
    // Taken before any movement, because leaving a ledge undoes the whole tick and not just its
    // last step.
    const MoveSnapshot start = snapshot();
    motion.y = 0.0f;
    const SweepResult hit = sweep(motion, ZEPH::Vector3::ZERO);
    if (hit.collided)
    {
        const ZEPH::Vector3 travelled = motion * hit.moveRatio;
        move(travelled);
        if (!tryStepUp(motion - travelled))
        {
            slideOn(motion, hit, true);
            moveUntilCollide(motion * (1.0f - hit.moveRatio));
        }
    }
    else
        move(motion);

    updateCollidableUnderfoot();
    if (collidableUnderfoot.target.getKind() != TestTarget::Nothing)
    {
        onGround = true;
        isMoving = differsHorizontally(getPosition(), start.position);
        return;
    }
    // Over a ledge: solid ground close below lets a stair walker on, anything else puts it back.
    bool groundBelow = false;
    GridRayIterator cells;
    const ZEPH::Vector3 from = getPosition();
    if (cells.init(from, from - ZEPH::Vector3(0.0f, SneakStairDepth, 0.0f)))
    {
        // Visits the cells from the feet downwards and stops at the first solid one; water does
        // not count as ground. advance is skipped on the last cell so the iterator stays within
        // count.
        for (int left = cells.count; left > 0 && !groundBelow; --left)
        {
            const BlockPos cell{cells.cell[0], cells.cell[1], cells.cell[2]};
            groundBelow = !isAirAt(cell) && !blockConfigAt(cell)->canSwim;
            if (left > 1)
                cells.advance();
        }
    }
    if (config->sneakCanWalkDownStair && groundBelow)
    {
        updateCollidableUnderfoot();
        onGround = collidableUnderfoot.target.getKind() != TestTarget::Nothing;
        isMoving = differsHorizontally(getPosition(), start.position);
        return;
    }
    // restore leaves motion alone, so it is cleared here; the contact is then tested again at the
    // old place.
    motion = ZEPH::Vector3::ZERO;
    restore(start);
    isMoving = false;
    updateCollidableUnderfoot();
    onGround = collidableUnderfoot.target.getKind() != TestTarget::Nothing;
}

// Allows one slide without push-out and leaves onGround untouched. The auto jump is tried before
// moving, so its probe starts from the original position.
void Entity::moveInWater(bool tryJump)
{
    const ZEPH::Vector3 start = getPosition();
    const SweepResult hit = sweep(motion, ZEPH::Vector3::ZERO);
    if (hit.collided)
    {
        if (tryJump && tryAutoJump(motion))
            return;
        move(motion * hit.moveRatio);
        slideOn(motion, hit, false);
        moveUntilCollide(motion * (1.0f - hit.moveRatio));
    }
    else
        move(motion);
    collidableUnderfoot = ContactTestResult();
    isMoving = differsHorizontally(getPosition(), start);
}

// Sets motion for the climb and leaves carrying it out to tryMove. If that motion is blocked at
// once, the old motion returns and ordinary movement takes over.
bool Entity::climbLadder(const ZEPH::Vector3& moveInput)
{
    const ZEPH::Vector3 point = isClimbing();
    if (isZeroVector(point))
        return false;
    const BlockPos cell = cellOf(point);
    const std::shared_ptr<BlockConfig> ladder = blockConfigAt(cell);
    const ZEPH::Vector3 before = motion;
    // Without body yaw the motion gets a quarter turn that makes x vertical: (-0.1, 0, 0.05)
    // becomes (0, 0.1, 0.05).
    if (config->climbMoveByBodyYaw)
        motion = normalisedUnlessTiny(climbDirection(moveInput)) * ladder->climbSpeed;
    else
        motion = ZEPH::Vector3(motion.y, -motion.x, motion.z);
    if (sweep(motion, ZEPH::Vector3::ZERO).collided)
    {
        motion = before;
        return false;
    }
    if (config->climbMoveByBodyYaw)
    {
        // Held at the ladder's face.
        const ZEPH::Vector3& p = getPosition();
        // The sine rounds to exactly 1 or -1 only close to a quarter turn either way; there the
        // ladder's face is held along x, otherwise along z.
        if (std::fabs(std::sin(climbYaw * RadiansPerDegree)) == 1.0f)
            moveUntilCollide(ZEPH::Vector3(static_cast<float>(cell.x) + ladder->disBetweenLadder - p.x, 0.0f, 0.0f));
        else
            moveUntilCollide(ZEPH::Vector3(0.0f, 0.0f, static_cast<float>(cell.z) + ladder->disBetweenLadder - p.z));
    }
    return true;
}
}
