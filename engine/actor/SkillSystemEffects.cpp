/*
 * Runs the visual effects of a skill's actor: builds them from template records, hangs them in the
 * scene under a socket or a world anchor, steps them and tears them down. addEffect appends an
 * entry to m_effects; updateEffects steps the entries and erases those whose effect system is
 * gone. Stopping only marks an entry: updateEffect then counts its fade down and destroys the
 * effect, after which updateEffects removes the nodes. Entries and queued elements hold plain
 * pointers to their records, so the records must outlive them.
 */
#include "engine/actor/SkillSystem.h"

#include "engine/actor/ActorEffectCameraSlot.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorEffectSystems.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Tags the elements that queueUpperEffects adds to m_elements.
constexpr std::int32_t kEffectKind = 1;

// Where effects that do not follow the actor hang: the scene's root, else the root of all actor
// nodes.
SceneNode* worldNodeParent()
{
    if (const SceneManager* scene = SceneManager::Instance())
        if (SceneNode* root = scene->getRootSceneNode())
            return root;
    if (ActorManager* manager = ActorManager::Instance())
        return manager->getActorRootNode();
    return nullptr;
}

// A node the effect made for itself goes with everything below it; its own node otherwise.
void destroyEffectNodes(SkillSystem::ActorEffect& entry)
{
    // For an effect that follows the actor, m_pParentNode is the actor's own socket and must
    // survive, so just the effect's node goes. With an anchor, destroying the anchor takes the
    // node with it.
    SceneNode* owned = entry.m_bOwnsParentNode ? entry.m_pParentNode : entry.m_pNode;
    if (owned != nullptr)
    {
        if (SceneNode* parent = owned->getParent())
            parent->destroyChild(owned);
        else
            delete owned;
    }
    entry.m_pNode = nullptr;
    entry.m_pParentNode = nullptr;
}

// Leaves the nodes in place. The null m_pEffect marks the entry as finished for updateEffect and
// makes a second call do nothing.
void destroyEffect(SkillSystem::ActorEffect& entry)
{
    if (entry.m_pEffect == nullptr)
        return;
    entry.m_pEffect->unprepare();
    ActorEffectSystems::destroyEffectSystem(entry.m_pEffect);
    entry.m_pEffect = nullptr;
}

void restartEffect(EffectSystem& effect)
{
    effect.stop(false);
    effect.start();
}
}

void SkillSystem::addEffect(const ActorTemplateData::ActorEffect& record)
{
    if (m_pActor == nullptr || m_pActor->GetSceneNode() == nullptr)
        return;
    const String name = ActorObject::MakeEffectName();
    // The UI flag is the effect's from its making: it decides where the effect is drawn.
    EffectSystem* effect = record.FileName.empty()
                               ? nullptr
                               : ActorEffectSystems::createEffectSystem(name, record.FileName, m_pActor->m_bUIActor);
    if (effect == nullptr)
    {
        ZEPH_LOG_ERROR("SkillSystem::_addEffect: effect name[%s] error", record.FileName.c_str());
        ActorObject::showErrorBox("SkillSystem::_addEffect: file isn't exist. [%s]", record.FileName);
        return;
    }

    ActorEffect entry;
    SceneNode* socket = m_pActor->GetSocketSceneNode(record.SocketName);
    SceneNode* node = socket->createChild();
    node->setLocalPosition(record.Position);
    node->setLocalOrientation(ActorObject::OrientationFromAngles(record.Yaw, record.Pitch, record.Roll));
    node->setLocalScaling(Vector3(record.Scale, record.Scale, record.Scale));
    // Brings the world transform up to date before it is read below for an effect that stays
    // behind.
    node->update(false);
    entry.m_pParentNode = socket;
    if (!record.FollowActor)
        if (SceneNode* world = worldNodeParent())
        {
            SceneNode* anchor = world->createChild();
            // With the flag set, the anchor freezes the socket's present world transform and the
            // node keeps the record's offset below it. Otherwise the anchor stays untransformed
            // and the node's world transform is written as its local one. Either way, later moves
            // of the actor no longer reach the effect.
            if (m_pActor->m_bKeepSocketTransform)
            {
                anchor->setLocalPosition(socket->getWorldPosition());
                anchor->setLocalOrientation(socket->getWorldOrientation());
                Vector3 scale = socket->getWorldScaling();
                // A socket mirrored on x, say scale (-1, 1, 1), gives an anchor of (1, 1, 1), so
                // the mirroring is not passed on. The y and z scales are copied with their sign.
                scale.x = std::fabs(scale.x);
                anchor->setLocalScaling(scale);
                anchor->update(false);
                node->setParent(anchor);
            }
            else
            {
                // Read before setParent, because the new parent changes what the local values
                // mean.
                const Vector3 position = node->getWorldPosition();
                const Quaternion orientation = node->getWorldOrientation();
                const Vector3 scale = node->getWorldScaling();
                anchor->update(false);
                node->setParent(anchor);
                node->setLocalPosition(position);
                node->setLocalOrientation(orientation);
                node->setLocalScaling(scale);
            }
            node->update(false);
            entry.m_pParentNode = anchor;
            // Tells destroyEffectNodes to remove the anchor rather than the node alone.
            entry.m_bOwnsParentNode = true;
        }
    effect->setParentSceneNode(node);
    effect->setCurrentCamera(actorEffectCameraSlot(m_pActor->m_bUIActor));
    effect->prepare(true);
    effect->start();

    // A count below 1 means endless play, stored as -1; a record with 3 plays three times.
    entry.m_nTimesLeft = record.Times < 1 ? -1 : record.Times;
    entry.m_fSpeed = m_fSpeed;
    entry.m_pEffect = effect;
    entry.m_pNode = node;
    entry.m_bLimited = record.PlayLimited;
    entry.m_fLimitLeft = record.PlayLimit;
    entry.m_pRecord = &record;
    m_effects.push_back(entry);
}

void SkillSystem::updateEffects(std::int32_t elapsed)
{
    // The index moves on only when nothing is erased, since erasing slides the next entry into the
    // same place.
    for (std::size_t i = 0; i < m_effects.size();)
    {
        if (!updateEffect(m_effects[i], elapsed))
        {
            ++i;
            continue;
        }
        destroyEffectNodes(m_effects[i]);
        m_effects.erase(m_effects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Returns true once the effect system is gone, which tells updateEffects to drop the entry and its
// nodes.
bool SkillSystem::updateEffect(ActorEffect& entry, std::int32_t elapsed)
{
    const ActorTemplateData::ActorEffect& record = *entry.m_pRecord;
    // An effect that is not slowed with the actor undoes the actor's time scale.
    float delta = static_cast<float>(elapsed);
    const float actorScale = m_pActor != nullptr ? m_pActor->m_fSkillTimeScale : 1.0f;
    // With an actor scale of 0.5, an elapsed of 10 becomes 20 again. A scale of 0 is left out
    // because it cannot be divided by.
    if (!record.isSlowdownValuable && actorScale != 1.0f && actorScale != 0.0f)
        delta /= actorScale;
    // Seconds at the effect's speed, for the counters in the entry. delta stays in milliseconds
    // for the effect system's own update at the end.
    float dt = delta * 0.001f * entry.m_fSpeed;

    if (EffectSystem* effect = entry.m_pEffect)
    {
        if (m_pActor != nullptr && m_pActor->m_bEffectRewind)
        {
            const float length = effect->getEffectTimeLength();
            // Rewinding past the start wraps to the end: with 0.1 elapsed, a step of 0.3 and a
            // length of 2, the time becomes 2.1 and then 1.8.
            if (entry.m_fElapsed < dt && length > 0.0f)
                entry.m_fElapsed += length;
            entry.m_fElapsed -= dt;
        }
        else
            entry.m_fElapsed += dt;

        bool cycleEnded = false;
        // A positive CycleTime ends a play by the clock; without one, a play ends when the effect
        // system itself stops playing.
        if (record.CycleTime > 0.0f)
        {
            if (entry.m_fElapsed > record.CycleTime)
            {
                // The overshoot is carried into the next play. With a cycle of 1.0 and 1.02
                // elapsed, 0.02 remains, and the limit and fade below are charged that remainder.
                entry.m_fElapsed -= record.CycleTime;
                dt = entry.m_fElapsed;
                cycleEnded = true;
            }
        }
        else if (effect->getState() != EffectSystem::ES_PLAYING)
        {
            entry.m_fElapsed = dt;
            cycleEnded = true;
        }
        if (cycleEnded)
        {
            // A negative count short-circuits and is never decremented. From 3, the ends of the
            // plays leave 2, 1 and 0, so there are two restarts and then the effect is destroyed.
            if (entry.m_nTimesLeft < 0 || --entry.m_nTimesLeft != 0)
                restartEffect(*effect);
            else
                destroyEffect(entry);
        }
    }

    if (entry.m_bLimited)
    {
        // Running out does not cut the effect off; it starts the fade countdown below in this same
        // call.
        entry.m_fLimitLeft -= dt;
        if (entry.m_fLimitLeft < 0.0f)
            entry.m_bStopping = true;
    }
    if (entry.m_bStopping && entry.m_pEffect != nullptr)
    {
        // The fade falls by 4 per second of effect time, so a value of 1 lasts about a quarter of
        // a second.
        entry.m_fFade -= dt * 4.0f;
        if (entry.m_fFade < 0.0f)
            destroyEffect(entry);
    }
    // Whole milliseconds are passed on and the fraction is dropped: a delta of 33 at TimeScale 0.5
    // and speed 1 gives 16.
    if (entry.m_pEffect != nullptr)
        entry.m_pEffect->update(Math::TruncToInt(record.TimeScale * entry.m_fSpeed * delta));
    return entry.m_pEffect == nullptr;
}

// Unless all is set, entries whose record has Persist keep running. The marked ones disappear
// later, through updateEffects.
void SkillSystem::stopEffects(bool all)
{
    for (ActorEffect& entry : m_effects)
        if (all || !entry.m_pRecord->Persist)
            entry.m_bStopping = true;
}

void SkillSystem::releaseEffects()
{
    for (ActorEffect& entry : m_effects)
    {
        // The effect system goes first because it is attached to the node that the next call
        // destroys.
        destroyEffect(entry);
        destroyEffectNodes(entry);
    }
    m_effects.clear();
}

// Writes the limit into the shared template record, from where addEffect copies it into the entry.
// A play from 200 to 1200 ms gives a limit of 1.0 second.
void SkillSystem::queueUpperEffects(const Skill& skill, const UpperAnimPlayInfo& info)
{
    for (const auto& record : skill.Effects)
    {
        record->PlayLimited = true;
        record->PlayLimit = static_cast<float>(info.EndTime - info.StartTime) * 0.001f;
        // BeginTime is in seconds of unscaled play: 1.5 at speed 2 becomes a delay of 750 ms.
        const std::int32_t delay = Math::TruncToInt(1000.0f / m_fSpeed * record->BeginTime);
        // Effects due before the part being played are left out; with StartTime 800, the delay of
        // 750 is not queued.
        if (delay >= info.StartTime)
            m_elements.push_back({kEffectKind, delay, record.get()});
    }
}

// Reaches just the entries present now; addEffect does not look at an earlier choice.
void SkillSystem::SetEffectsVisible(bool visible)
{
    for (ActorEffect& entry : m_effects)
    {
        // The effect's own node: the socket it hangs from may carry the actor.
        if (entry.m_pNode != nullptr)
            entry.m_pNode->setVisible(visible);
        if (entry.m_pEffect != nullptr)
            entry.m_pEffect->setVisible(visible);
    }
}

// Sets the countdown that updateEffect spends once an entry is stopping; for other entries the
// value waits unused.
void SkillSystem::SetEffectFade(float fade)
{
    for (ActorEffect& entry : m_effects)
        entry.m_fFade = fade;
}

// False means no effect had a valid box, and the box is then left empty. Boxes are taken through
// the node's world matrix, so the result is in world space.
bool SkillSystem::GetEffectsBoundingBox(Box& box) const
{
    box.setEmpty();
    bool any = false;
    for (const ActorEffect& entry : m_effects)
    {
        if (entry.m_pEffect == nullptr || entry.m_pNode == nullptr || !entry.m_pEffect->getBoundingBox().isValid)
            continue;
        box.merge(entry.m_pEffect->getBoundingBox().transform(entry.m_pNode->getWorldMatrix()));
        any = true;
    }
    return any;
}

void SkillSystem::RefreshEffects()
{
    // The effect reads its placement from its node when it is drawn: the node's world transform
    // is what has to be current.
    for (ActorEffect& entry : m_effects)
        if (entry.m_pEffect != nullptr && entry.m_pNode != nullptr && entry.m_pEffect->isVisible() &&
            entry.m_pEffect->getState() == EffectSystem::ES_PLAYING)
            entry.m_pNode->update(false);
}

void SkillSystem::SetTimeScale(float scale)
{
    // Kept for effects added later, which copy m_fSpeed when made; running entries hold their own
    // copy and have to be told.
    m_fSpeed = scale;
    for (ActorEffect& entry : m_effects)
        entry.m_fSpeed = scale;
}
}
