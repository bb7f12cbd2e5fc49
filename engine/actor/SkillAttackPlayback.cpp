/*
 * Takes one attack through its life: prepare builds its effects and nodes and fixes the flight
 * time, start begins the flight or hits at once, and update drives the phases from Flying through
 * Hitting to Done. hitNow is the step between flight and hit. The effects hang on nodes the attack
 * owns and destroys, while the socket nodes it reads belong to the actors. A marked attack flies
 * to its miss point and shows nothing of the hit. prepare must come before start, which reads the
 * flight time and nodes it leaves.
 */
#include "engine/actor/SkillAttack.h"

#include "engine/actor/ActorEffectCameraSlot.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorEffectSystems.h"
#include "engine/effect/EffectSystem.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/sound/SoundSystem.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
constexpr Vector3 kHitUp{0.0f, 1.0f, 0.0f};
constexpr Vector3 kHitZAxis{0.0f, 0.0f, 1.0f};
// How long each colour the attack sets takes to fade in, in milliseconds.
constexpr std::int32_t kColourFadeMs = 50;

void destroyAttackEffect(EffectSystem*& effect)
{
    if (effect == nullptr)
        return;
    effect->stop(false);
    effect->unprepare();
    ActorEffectSystems::destroyEffectSystem(effect);
    // The pointer is the caller's own, so a second release finds null and does nothing.
    effect = nullptr;
}

void playAttackSound(std::int32_t type)
{
    if (SoundSystem* sounds = SoundSystem::Instance())
        sounds->playEffectByType(type);
}

bool effectPlaying(const EffectSystem* effect)
{
    return effect != nullptr && effect->getState() == EffectSystem::ES_PLAYING;
}

void advanceEffect(EffectSystem& effect, std::uint32_t elapsedMs)
{
    effect.frameMove(static_cast<std::int32_t>(elapsedMs));
    effect.updateRenderQueue();
}

Color scaledColour(const Color& c, float factor)
{
    // Alpha is scaled with the rest: a factor of 0.5 halves the opacity as well.
    return Color(c.r * factor, c.g * factor, c.b * factor, c.a * factor);
}

Color colourBetween(const Color& from, const Color& to, float share)
{
    return Color(from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share, from.b + (to.b - from.b) * share,
                 from.a + (to.a - from.a) * share);
}
}

// A node the attack owns under the scene's root; a free one where there is no scene.
SceneNode* SkillAttack::makeAttackNode()
{
    const SceneManager* scene = SceneManager::Instance();
    SceneNode* root = scene != nullptr ? scene->getRootSceneNode() : nullptr;
    // Remembered for destroyAttackNode, which has to know whether a node is deleted or handed back
    // to its parent.
    m_bNodesUnderRoot = root != nullptr;
    if (root == nullptr)
        return new SceneNode();
    // Lets destroyAttackNode tell whether the root went before the attack did; its pointer alone
    // could not.
    m_rootLife = root->getLifetimeHandle();
    return root->createChild();
}

void SkillAttack::destroyAttackNode(SceneNode*& node)
{
    if (node == nullptr)
        return;
    // A free node is deleted here and a child of the root goes through its parent. Once the root
    // has gone, the node's memory is not touched and just the pointer is dropped.
    if (!m_bNodesUnderRoot)
        delete node;
    else if (!m_rootLife.expired())
        node->getParent()->destroyChild(node);
    node = nullptr;
}

void SkillAttack::releaseEffects()
{
    // Effects go before nodes, because each effect has one of these nodes as its parent.
    destroyAttackEffect(m_pFlyEffect);
    destroyAttackEffect(m_pHitEffect);
    destroyAttackEffect(m_pSecondEffect);
    destroyAttackNode(m_pFlyNode);
    destroyAttackNode(m_pHitEffectNode);
    destroyAttackNode(m_pSecondEffectNode);
    destroyAttackNode(m_pAimNode);
    // These three are forgotten, not destroyed: they are actors' sockets, or the aim node
    // destroyed just above.
    m_pEndNode = nullptr;
    m_pHitNode = nullptr;
    m_pSecondNode = nullptr;
}

SceneNode* SkillAttack::aimNode()
{
    // Made once and then shared by flight, hit and second effect, so all of them aim at the same
    // place until the next releaseEffects.
    if (m_pAimNode != nullptr)
        return m_pAimNode;
    m_pAimNode = makeAttackNode();
    SceneNode* attackerNode = attackerLive() ? source->getSceneNode() : nullptr;
    if (attackerNode == nullptr)
        return m_pAimNode;
    // A passing child of the attacker's node works out the world place 25 ahead of it. The aim
    // node gets just the result, so it stays there when the attacker moves or turns later.
    SceneNode* ahead = attackerNode->createChild();
    ahead->setLocalPosition(Vector3(0.0f, 0.0f, 25.0f));
    ahead->update(false);
    m_pAimNode->setLocalPosition(ahead->getWorldPosition());
    m_pAimNode->update(false);
    attackerNode->destroyChild(ahead);
    return m_pAimNode;
}

Vector3 SkillAttack::endBase() const
{
    // The socket comes first, then 1 above the target's node, then 1 above the origin.
    if (m_pEndNode != nullptr)
        return m_pEndNode->getWorldPosition();
    const SceneNode* targetNode = target != nullptr ? target->getSceneNode() : nullptr;
    return (targetNode != nullptr ? targetNode->getWorldPosition() : Vector3(0.0f, 0.0f, 0.0f)) + kHitUp;
}

EffectSystem* SkillAttack::makeEffect(const String& file, SceneNode*& node, float scale)
{
    // The node is made even when there is no file or the effect fails, so callers may place it
    // without a test.
    node = makeAttackNode();
    if (file.empty())
        return nullptr;
    EffectSystem* effect = ActorEffectSystems::createEffectSystem(ActorObject::MakeActorEffectName(), file, false);
    if (effect == nullptr)
        return nullptr;
    effect->setParentSceneNode(node);
    node->setLocalScaling(Vector3(scale, scale, scale));
    node->update(false);
    effect->prepare(false);
    effect->setCurrentCamera(actorEffectCameraSlot(false));
    return effect;
}

void SkillAttack::prepare(ActorObject* attacker)
{
    // Whatever an earlier prepare built goes first, so an attack can be prepared again.
    releaseEffects();
    source = attacker;
    m_attackerLife = attacker != nullptr && attacker->getSceneNode() != nullptr
                         ? attacker->getSceneNode()->getLifetimeHandle()
                         : std::weak_ptr<const SceneNode>();
    for (ActorObject* actor : {attacker, target})
        if (actor != nullptr)
        {
            actor->UpdateTransform();
            // Sockets answer world places: the node's own, at least, is current.
            if (SceneNode* node = actor->getSceneNode())
                node->update(false);
        }
    // A copy, so that computeHeading needs no attacker later on.
    m_attackerPosition = attacker != nullptr ? attacker->getPosition() : Vector3(0.0f, 0.0f, 0.0f);

    if (hasFly)
    {
        SceneNode* socket = attacker != nullptr ? attacker->GetSocketSceneNode(fly.startSocket) : nullptr;
        m_startSocketPoint = socket != nullptr ? socket->getWorldPosition() : m_attackerPosition + kHitUp;
        m_pEndNode = target != nullptr ? target->GetSocketSceneNode(fly.endSocket) : aimNode();
        // No speed, or no finite time at it: the flight ends at the first update.
        const float time = fly.speed > 0.0f ? (m_startSocketPoint - endBase()).length() / fly.speed : 0.0f;
        // A tiny speed can overflow the division to infinity, which would never be passed.
        m_fFlyTime = std::isfinite(time) ? time : 0.0f;
        m_pFlyEffect = makeEffect(fly.effect, m_pFlyNode, fly.scale);
        if (attacker != nullptr)
            m_pFlyNode->setLocalOrientation(attacker->getOrientation());
        m_pFlyNode->update(false);
        m_fElapsed = 0.0f;
    }
    // A marked attack gets no hit nodes or effects; the code further on tests for that.
    if (marked)
        return;
    if (hasHit)
    {
        if (!hit.socket.empty())
            m_pHitNode = target != nullptr ? target->GetSocketSceneNode(hit.socket) : aimNode();
        if (m_pHitNode == nullptr && target != nullptr)
            m_pHitNode = target->GetSocketSceneNode("Bip01");
        // Without a target nothing names a socket: the attack hits where it aims.
        if (m_pHitNode == nullptr)
            m_pHitNode = aimNode();
        float scale = hit.scale;
        // With a scale of 1, a reference of 2 and a target of attack scale 3 the effect is drawn
        // at 1.5. A reference of 0 leaves the scale as it is instead of dividing by it.
        if (hit.scaleWithTarget && target != nullptr && hit.referenceAttackScale != 0.0f)
            scale *= target->GetAttackScale() / hit.referenceAttackScale;
        m_pHitEffect = makeEffect(hit.effect, m_pHitEffectNode, scale);
    }
    if (hasSecond)
    {
        m_pSecondNode = target != nullptr ? target->GetSocketSceneNode(second.socket) : aimNode();
        // With a target that has neither socket this stays null, and placeHitEffect then leaves
        // the second effect unstarted.
        if (m_pSecondNode == nullptr && target != nullptr)
            m_pSecondNode = target->GetSocketSceneNode("Bip01");
        m_pSecondEffect = makeEffect(second.effect, m_pSecondEffectNode, second.scale);
    }
    if (hasHitSound)
        m_bHitSoundPlayed = false;
}

void SkillAttack::computeHeading()
{
    const SceneNode* towards = target != nullptr ? target->getSceneNode() : m_pAimNode;
    Vector3 direction = (towards != nullptr ? towards->getWorldPosition() : m_attackerPosition) - m_attackerPosition;
    direction.y = 0.0f;
    // With both in one column there is no level direction to turn to, so a tiny step along X
    // stands in.
    if (direction.x == 0.0f && direction.z == 0.0f)
        direction.x = 0.0001f;
    m_heading = kHitZAxis.getRotationTo(direction, kHitUp);
}

void SkillAttack::start()
{
    if (m_nState == Running)
        return;
    m_nState = Running;
    m_fElapsed = 0.0f;
    if (hasColour && !marked)
        m_fColourTimer = 0.0f;
    if (hasFly)
    {
        if (m_pFlyNode != nullptr && attackerLive())
            m_pFlyNode->setLocalOrientation(source->getOrientation());
        m_nPhase = Flying;
        // The order matters: initMotion needs the ends, and pathStep needs the start, the drawn
        // numbers and, for a marked attack, the miss point.
        m_start = pointA();
        m_previous = m_start;
        initMotion();
        if (marked)
            m_miss = missPoint();
        pathStep(0.0f);
        if (m_pFlyEffect != nullptr)
            m_pFlyEffect->start();
        // Flight sounds belong to the main actor's own attacks unless the record asks for them
        // from everyone.
        if (hasFlySound && ((attackerLive() && source->m_bMainActor) || flySound.playAlways))
            playAttackSound(flySound.type);
    }
    else
    {
        m_nPhase = Hitting;
        hitNow();
    }
    if (!marked && (hasHit || hasSecond))
    {
        // hitNow works out the heading only with a target. This covers attacks without one and
        // gives the nodes a turn while the flight still runs.
        computeHeading();
        if (m_pHitEffectNode != nullptr)
            m_pHitEffectNode->setLocalOrientation(m_heading);
        if (m_pSecondEffectNode != nullptr)
            m_pSecondEffectNode->setLocalOrientation(m_heading);
    }
}

void SkillAttack::placeHitEffect(EffectSystem* effect, SceneNode* effectNode, SceneNode* at, const Vector3& offset)
{
    if (effectNode == nullptr || at == nullptr)
        return;
    // The offset is in the socket's own axes, so it is turned with the socket before its place is
    // added.
    effectNode->setLocalPosition(at->getWorldOrientation() * offset + at->getWorldPosition());
    effectNode->setLocalOrientation(m_heading);
    effectNode->update(false);
    if (effect != nullptr)
        effect->start();
}

void SkillAttack::hitNow()
{
    if (hasFly)
    {
        // A kind 7 effect with a keep time outlives the hit; update stops it when that time has
        // passed.
        const bool kept = fly.motionKind == 7 && fly.keepTime > 0.0f;
        if (!kept && m_pFlyEffect != nullptr && !m_bFlyStopped)
        {
            m_pFlyEffect->stop(true);
            m_bFlyStopped = true;
        }
        m_nPhase = Hitting;
    }
    // The phase is already Hitting, so updateHitting finds nothing to wait for and finishes the
    // attack.
    if (marked)
        return;
    if ((hasHit || hasSecond) && target != nullptr)
    {
        // A kind 7 flight has already played this and cleared the flag.
        if (wantsWoundAction && attackerLive())
            source->PlayWoundAction(*this);
        if (hasShake)
        {
            if (target->m_bMainActor)
                target->AddCameraShake(shake.first, shake.second, shake.third, 1, 0);
            if (attackerLive() && source->m_bMainActor)
                source->AddCameraShake(shake.first, shake.second, shake.third, 1, 0);
        }
        if (hasSlowDown)
            target->BeginSlowDownWithDelay(slowDown.values[1], slowDown.values[0], slowDown.values[2],
                                           slowDown.values[3]);
        // The target may have moved during the flight, so the heading is taken again before the
        // effects are placed with it.
        computeHeading();
    }
    if (hasHit)
        placeHitEffect(m_pHitEffect, m_pHitEffectNode, m_pHitNode, hit.offset);
    if (hasSecond && m_pSecondEffect != nullptr)
        placeHitEffect(m_pSecondEffect, m_pSecondEffectNode, m_pSecondNode, second.offset);
    // The colour keys run from the hit, not from the start of the flight.
    if (hasColour)
        m_fColourTimer = 0.0f;
}

void SkillAttack::update(std::uint32_t elapsedMs)
{
    if (m_nState != Running)
        return;
    if (hasFly)
    {
        m_fElapsed += static_cast<float>(elapsedMs) * 0.001f;
        // The time must be passed, not just reached: at exactly 2 s of a 2 s flight the node is
        // still put at the end, and the hit comes with a later update.
        if (m_fElapsed > m_fFlyTime && m_nPhase == Flying)
            hitNow();
        if (m_nPhase == Flying)
            pathStep(m_fFlyTime > 0.0f ? std::max(m_fElapsed, 0.0f) / m_fFlyTime : 1.0f);
        // The keep time counts from the start of the flight, not from the hit.
        if (fly.motionKind == 7 && fly.keepTime > 0.0f && m_fElapsed > fly.keepTime && !m_bFlyStopped &&
            m_pFlyEffect != nullptr)
        {
            m_pFlyEffect->stop(true);
            m_bFlyStopped = true;
        }
        if (m_pFlyEffect != nullptr && m_pFlyEffect->getState() != EffectSystem::ES_STOPPED)
            advanceEffect(*m_pFlyEffect, elapsedMs);
    }
    // Tested after the flight, so an attack that hits in this update also gets its first hit step
    // in it.
    if (m_nPhase == Hitting)
        updateHitting(elapsedMs);
    else if (m_nPhase == Done)
        m_nState = Finished;
}

void SkillAttack::updateHitting(std::uint32_t elapsedMs)
{
    // The attack is done unless something below still plays, so one without a target or marked as
    // a miss ends at its first step here.
    bool done = true;
    const bool hits = !marked && target != nullptr;
    if (hits && hasHit && m_pHitEffect != nullptr)
    {
        advanceEffect(*m_pHitEffect, elapsedMs);
        if (hit.follow && m_pHitNode != nullptr)
        {
            m_pHitEffectNode->setLocalPosition(m_pHitNode->getWorldPosition() + hit.offset);
            m_pHitEffectNode->update(false);
        }
        done = !effectPlaying(m_pHitEffect);
    }
    if (hits && hasSecond && m_pSecondEffect != nullptr)
    {
        advanceEffect(*m_pSecondEffect, elapsedMs);
        if (second.follow && m_pSecondNode != nullptr)
            m_pSecondEffectNode->setLocalPosition(m_pSecondNode->getWorldPosition() + second.offset);
        m_pSecondEffectNode->setLocalOrientation(m_heading);
        m_pSecondEffectNode->update(false);
        done = done && !effectPlaying(m_pSecondEffect);
    }
    // The call stands outside any test of done, because it also moves the colour timer on.
    if (hits && hasColour && updateColour(elapsedMs))
        done = false;
    if (hits && hasHitSound && !m_bHitSoundPlayed)
    {
        if (target->m_bMainActor || hitSound.playAlways)
            playAttackSound(hitSound.type);
        // Set even when the sound is not for this listener, so the choice is made once per hit.
        m_bHitSoundPlayed = true;
    }
    if (done)
    {
        m_nPhase = Done;
        m_nState = Finished;
    }
}

// True while a key's colour was set.
bool SkillAttack::updateColour(std::uint32_t elapsedMs)
{
    float remaining = m_fColourTimer;
    bool set = false;
    // The timer is used up key by key. With durations 100 and 200 and a timer of 150, 50 of the
    // second 200 have passed, so the colour is a quarter of the way from the first key to the
    // second.
    for (std::uint32_t i = 0; i < colour.keyCount && i < kMaxColourKeys; ++i)
    {
        const float duration = colour.durations[i];
        // A key of zero duration is never entered, which also keeps the division below from
        // meeting 0.
        if (remaining < duration)
        {
            const Color& from = i == 0 ? colour.base : colour.keys[i - 1];
            const Color tint = scaledColour(colourBetween(from, colour.keys[i], remaining / duration), colour.factors[i]);
            target->SetNaturalColorTimed(tint, true, kColourFadeMs, true);
            set = true;
            break;
        }
        remaining -= duration;
    }
    // Moved on after use, so the first step shows the exact start of the fade.
    m_fColourTimer += static_cast<float>(elapsedMs);
    return set;
}
}
