/*
 * Makes, finds, advances and removes the effects placed in the world. m_records owns them by
 * script handle, while two parallel arrays sorted by key serve lookup and the frame walk. An
 * effect whose system can't be created yet waits under its file name until onDownloaded creates
 * and starts it. Removal by key or by running out only leaves a duration of 0; the next
 * renderWorldEffects destroys the record.
 */
#include "client/worldeffect/WorldEffectManager.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/HandleGeneration.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace QUADRON
{
namespace
{
// Counted in records: with 20 of them, the first four steps ask for records 16 to 19 and the rest
// ask for nothing.
constexpr std::size_t PrefetchDistance = 16;

float visualDistance()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getRenderSettings().switches().worldEffectVisualDistance
                           : ZEPH::RenderSwitches().worldEffectVisualDistance;
}

// The fraction is cut off: a frame time of 16 at scale 1.5 gives 24, at scale 0.05 it gives 0.
std::int32_t scaledTime(std::uint32_t frameTime, float timeScale)
{
    return static_cast<std::int32_t>(static_cast<float>(frameTime) * timeScale);
}
}

// Positions count to one decimal: "a.fx" at (1.04, 2, 3) with suffix "s" becomes "a.fx1.0, 2.0,
// 3.0s", the same key as at (1, 2, 3).
ZEPH::String WorldEffectManager::makeKey(const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                         const ZEPH::String& suffix)
{
    // Large enough for any finite floats: each takes at most 42 characters, so three with their
    // separators and the end mark need 131.
    char place[160];
    std::snprintf(place, sizeof(place), "%.1f, %.1f, %.1f", position.x, position.y, position.z);
    return fileName + place + suffix;
}

WorldEffectManager::WorldEffectManager() : m_rootNode(new ZEPH::SceneNode()) {}

WorldEffectManager::~WorldEffectManager()
{
    // The effect systems go too: they would keep pointing at the nodes deleted here.
    destoryAllSimpleEffect();
    m_rootNode->destroyAllChildren();
    delete m_rootNode;
}

SimpleEffect* WorldEffectManager::addSimpleEffect(const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                                  float a, float b, float c, std::int32_t duration,
                                                  const ZEPH::Vector3& scale, const ZEPH::String& suffix,
                                                  bool special, LUA_REGISTER::NativeCharge charge)
{
    const ZEPH::String key = makeKey(fileName, position, suffix);
    // The index serves twice: as the test for a taken key and as the place where the new entry
    // keeps the arrays sorted.
    const std::size_t index = findKey(key);
    if (index < m_simpleEffectKeys.size() && m_simpleEffectKeys[index] == key)
        return nullptr;
    // Taken before the node is made, so that a refusal has nothing to undo.
    const std::uint32_t handle = LUA_REGISTER::takeScriptHandle(s_nNextScriptHandle);
    if (handle == LUA_REGISTER::InvalidScriptHandle)
    {
        ZEPH_LOG_ERROR("addSimpleEffect refused: every world effect handle has been given");
        return nullptr;
    }
    const ZEPH::Quaternion orientation = SimpleEffect::orientationFromAngles(a, b, c);
    ZEPH::SceneNode* node = m_rootNode->createChild();
    node->setWorldPosition(position);
    node->setLocalScaling(ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    node->setLocalOrientation(orientation);
    node->update(false);

    auto owned = std::make_unique<SimpleEffect>(key, fileName, position, orientation, duration, node, nullptr,
                                                special, handle);
    // Kept because "owned" is empty once the record has moved into m_records.
    SimpleEffect* effect = owned.get();
    effect->charge = std::move(charge);
    m_records.insert(effect->getScriptHandle(), std::move(owned));
    // The record comes first, as createEffect reads the key and template name from it.
    effect->mEffect = createEffect(*effect);
    if (effect->mEffect != nullptr)
        startEffect(effect->mEffect, node, special);
    else
    {
        // The record is complete but for its system: it is listed and counts down while it waits.
        download(fileName);
        m_waitingEffects[fileName].insert(effect);
    }
    const auto offset = static_cast<std::ptrdiff_t>(index);
    // Both arrays take the entry at the same offset, since an index found in the keys is used on
    // the effects: "b" between "a" and "c" goes to 1 in both.
    m_simpleEffectKeys.insert(m_simpleEffectKeys.begin() + offset, key);
    m_simpleEffects.insert(m_simpleEffects.begin() + offset, effect);
    // An unusable scale leaves the node at the 1, 1, 1 set above.
    if (SimpleEffect::isUsableVector(scale))
        node->setScaling(scale);
    return effect;
}

SimpleEffect* WorldEffectManager::addSimpleEffect1(const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                                   float b, std::int32_t duration, const ZEPH::Vector3& scale,
                                                   const ZEPH::String& suffix, bool special,
                                                   LUA_REGISTER::NativeCharge charge)
{
    return addSimpleEffect(fileName, position, 0.0f, b, 0.0f, duration, scale, suffix, special, std::move(charge));
}

// For "a.fx" at (1, 2, 3) with suffix "s" the key has 18 characters, so the texts count 3 * 18 + 2
// * 4 = 62 bytes.
std::size_t WorldEffectManager::heldBytes(const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                          const ZEPH::String& suffix)
{
    // The key in the record, as its effect's name and in the sorted keys; the file name twice.
    const std::size_t texts = 3 * makeKey(fileName, position, suffix).size() + 2 * fileName.size();
    // The effect system at its stated charge: its layers and emitters, made from the file,
    // outweigh the objects themselves many times.
    return sizeof(SimpleEffect) + ZEPH::EffectSystem::ScriptChargeBytes + texts + 2 * sizeof(SimpleEffect*) +
           sizeof(ZEPH::String);
}

SimpleEffect* WorldEffectManager::addSimpleEffectAtOrigin(const ZEPH::String& fileName, std::int32_t duration,
                                                          const ZEPH::String& suffix, bool special, bool selfUpdate)
{
    SimpleEffect* effect = addSimpleEffect(fileName, ZEPH::Vector3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, duration,
                                           ZEPH::Vector3(1.0f, 1.0f, 1.0f), suffix, special);
    // With false, the walk neither moves the node nor plays the system, but the duration still
    // counts down.
    if (effect != nullptr)
        effect->mSelfUpdate = selfUpdate;
    return effect;
}

SimpleEffect* WorldEffectManager::getSimpleEffect(const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                                  const ZEPH::String& suffix) const
{
    const ZEPH::String key = makeKey(fileName, position, suffix);
    const std::size_t index = findKey(key);
    // findKey gives the first key not less than the one sought, or the size when there is none, so
    // both the range and the key itself are tested.
    return index < m_simpleEffectKeys.size() && m_simpleEffectKeys[index] == key ? m_simpleEffects[index] : nullptr;
}

void WorldEffectManager::delSimpleEffect(const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                         const ZEPH::String& suffix)
{
    // Until the next walk the record stays listed and its key taken, so adding the same effect
    // again before then returns null.
    if (SimpleEffect* effect = getSimpleEffect(fileName, position, suffix))
        effect->mDuration = 0;
}

void WorldEffectManager::destoryAllSimpleEffect()
{
    // Each call frees a record, leaving dead pointers in the list and the waiting sets until they
    // are cleared below; nothing in between may read them.
    for (SimpleEffect* effect : m_simpleEffects)
        destroyRecord(effect);
    m_simpleEffects.clear();
    m_simpleEffectKeys.clear();
    m_waitingEffects.clear();
}

SimpleEffect* WorldEffectManager::findByScriptHandle(std::uint32_t handle)
{
    const WorldEffectManager* effects = Instance();
    // Null when there is no manager as well as for a handle that m_records doesn't hold.
    return effects != nullptr ? effects->m_records.find(handle) : nullptr;
}

// Inlined into the walk, which calls it for every record.
[[gnu::always_inline]] inline void WorldEffectManager::advance(SimpleEffect& effect, float t,
                                                               std::uint32_t frameTime,
                                                               const ZEPH::Vector3& cameraPosition,
                                                               float visualDistance, bool rootAtOrigin) const
{
    const std::int32_t delta = scaledTime(frameTime, effect.mTimeScale);
    if (effect.mSelfUpdate && (effect.mPosition - cameraPosition).length() <= visualDistance)
    {
        // A living anchor decides the place; the blend below is for effects without one.
        if (!effect.followAnchor())
        {
            // Moving x from 0 to 10 with t = 0.25 places the node at 2.5. mLastPosition then takes
            // the target, so the next frame puts it at 10 unless the position changes again.
            const ZEPH::Vector3 place = effect.mLastPosition + (effect.mPosition - effect.mLastPosition) * t;
            if (rootAtOrigin && effect.mSceneNode->getParent() == m_rootNode)
                effect.mSceneNode->setLocalPosition(place);
            else
                effect.mSceneNode->setWorldPosition(place);
            effect.mSceneNode->setLocalOrientation(effect.mOrientation);
            effect.mSceneNode->update(false);
        }
        effect.mLastPosition = effect.mPosition;
        // Null while the file is awaited; the node is kept in place all the same.
        if (effect.mEffect != nullptr)
        {
            effect.mEffect->frameMove(delta);
            effect.mEffect->updateRenderQueue();
        }
    }
    // -1 stands for no end. The countdown can't arrive at it, as whatever falls below 1 is stored
    // as 0.
    if (effect.mDuration == -1)
        return;
    // Scripts set the duration anywhere in the int range: counted down in 64 bits.
    const std::int64_t left = std::int64_t(effect.mDuration) - delta;
    // With 10 left and a delta of 16 the result is -6, stored as 0, which the next walk takes as
    // the sign to remove the record.
    effect.mDuration = left < 1 ? 0 : static_cast<std::int32_t>(left);
}

void WorldEffectManager::renderWorldEffects(float t, std::uint32_t frameTime, const ZEPH::Vector3& cameraPosition)
{
    ZEPH::CPUTimerScope timer("(GT-RW)worldEffects");
    // One pass: removing a record that ran out touches no other, so it may go in key order
    // among the records advanced.
    const float distance = visualDistance();
    // Nobody but a caller of getRootNode moves the root: while it stays at the origin, the
    // world position of a record's node is set without turning it into the root's axes.
    m_rootNode->update(false);
    const bool rootAtOrigin = m_rootNode->getWorldPosition() == ZEPH::Vector3(0.0f, 0.0f, 0.0f) &&
                              m_rootNode->getWorldOrientation() == ZEPH::Quaternion::IDENTITY &&
                              m_rootNode->getWorldScaling() == ZEPH::Vector3(1.0f, 1.0f, 1.0f);
    const std::size_t count = m_simpleEffects.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Records lie apart and are met in key order: their lines, which hold what every frame
        // reads, are asked for far enough ahead that the waits overlap.
        if (i + PrefetchDistance < count)
            __builtin_prefetch(m_simpleEffects[i + PrefetchDistance]);
        SimpleEffect* effect = m_simpleEffects[i];
        // Tested before advancing, so a record that reaches 0 during this walk remains until the
        // next one.
        if (effect->mDuration == 0)
        {
            // Has to come before destroyRecord: it reads the file name from the record, and the
            // waiting set would otherwise keep a pointer to a freed one.
            forgetWaiting(effect);
            destroyRecord(effect);
            continue;
        }
        advance(*effect, t, frameTime, cameraPosition, distance, rootAtOrigin);
        // Kept entries close the gaps in order, which the binary search relies on. If the second
        // of four ran out, entries 2 and 3 move to 1 and 2 and both arrays shrink to three. Until
        // a gap appears the indexes agree, and a key is not moved onto itself.
        if (kept != i)
        {
            m_simpleEffects[kept] = effect;
            m_simpleEffectKeys[kept] = std::move(m_simpleEffectKeys[i]);
        }
        ++kept;
    }
    m_simpleEffects.resize(kept);
    m_simpleEffectKeys.resize(kept);
}

void WorldEffectManager::onDownloaded(bool ok)
{
    if (!ok)
        return;
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    if (files == nullptr)
        return;
    // The call doesn't say which file arrived, so the first awaited file that now exists is taken;
    // one call serves one file name.
    auto entry = m_waitingEffects.begin();
    while (entry != m_waitingEffects.end() && !files->isFileExist(entry->first))
        ++entry;
    if (entry == m_waitingEffects.end())
        return;
    // A record whose duration is 0 is passed over, as the next walk destroys it.
    for (SimpleEffect* effect : entry->second)
    {
        // One started by an earlier, partly failed, round would now be refused under its own name.
        if (effect->mDuration == 0 || effect->mEffect != nullptr)
            continue;
        effect->mEffect = createEffect(*effect);
        if (effect->mEffect == nullptr)
        {
            ZEPH_LOG_ERROR("can't create effect after download: %s", entry->first.c_str());
            // The entry stays in the waiting map, so a later call can try the records still
            // without a system.
            return;
        }
        startEffect(effect->mEffect, effect->mSceneNode, effect->mSpecial);
    }
    m_waitingEffects.erase(entry);
}

std::size_t WorldEffectManager::findKey(const ZEPH::String& key) const
{
    // Needs the keys in ascending order, which the insertion at this index and the walk's closing
    // of gaps both preserve.
    return static_cast<std::size_t>(std::lower_bound(m_simpleEffectKeys.begin(), m_simpleEffectKeys.end(), key) -
                                    m_simpleEffectKeys.begin());
}

ZEPH::EffectSystem* WorldEffectManager::createEffect(const SimpleEffect& effect)
{
    ZEPH::EffectSystemManager* effects = ZEPH::EffectSystemManager::Instance();
    // The system is kept under the record's fixed key, by which destroyRecord finds it again.
    return effects != nullptr ? effects->createEffectSystem(effect.getKey(), effect.mTemplateName, false) : nullptr;
}

void WorldEffectManager::startEffect(ZEPH::EffectSystem* system, ZEPH::SceneNode* node, bool special)
{
    // Set before the early return, so that a system already playing is attached to this node too,
    // without being prepared or started again.
    system->setParentSceneNode(node);
    if (system->getState() == ZEPH::EffectSystem::ES_PLAYING)
        return;
    system->prepare(false);
    system->setCurrentCamera(ZEPH::Camera::getActiveCameraSlot());
    system->start();
    system->setSpecial(special);
}

void WorldEffectManager::destroyRecord(SimpleEffect* effect)
{
    ZEPH::EffectSystemManager* effects = ZEPH::EffectSystemManager::Instance();
    // Looked up by key instead of read from mEffect, which may be null. It goes before the node,
    // which the system points at.
    if (ZEPH::EffectSystem* system = effects != nullptr ? effects->getEffectSystem(effect->getKey()) : nullptr)
        effects->destroyEffectSystem(system);
    // Its own node goes too, whether the effect never came or followed another node, and the
    // anchor it left under that node.
    effect->dropAnchor();
    m_rootNode->destroyChild(effect->getOwnNode());
    // Frees the record, so it comes last; the caller's pointer is dead afterwards.
    m_records.erase(effect->getScriptHandle());
}

void WorldEffectManager::forgetWaiting(SimpleEffect* effect)
{
    // Uses the name the record was made with, under which addSimpleEffect put it in the map;
    // scripts can change mTemplateName.
    const auto entry = m_waitingEffects.find(effect->getFileName());
    if (entry == m_waitingEffects.end())
        return;
    entry->second.erase(effect);
    // An empty set left here could be the first match in onDownloaded and use up a call that
    // another file's effects need.
    if (entry->second.empty())
        m_waitingEffects.erase(entry);
}
}

QUADRON::SimpleEffect* LUA_REGISTER::RestrictedHandleTraits<QUADRON::SimpleEffect>::resolve(std::uint32_t handle)
{
    return QUADRON::WorldEffectManager::findByScriptHandle(handle);
}
