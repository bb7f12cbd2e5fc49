/*
 * Runs engine effects below an object's scene node, as a singly linked list in which each record
 * owns the next. Starting an effect builds it together with a child node and hands back one
 * unlinked record, which the caller puts at the head of its own list. Updating then walks the list
 * with the frame time and world tick, and restarts, keeps or unlinks records. Destroying a record
 * gives back its effect and its node, so a list has to go before the node its records hang from.
 */
#include "client/item/AttachedEffect.h"

#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <limits>

namespace QUADRON
{
bool AttachedEffect::isNoOffset(const ZEPH::Vector3& offset)
{
    constexpr float none = std::numeric_limits<float>::max();
    // One component at the limit is enough; the other two are then ignored and the effect sits at
    // the parent's origin.
    return offset.x == none || offset.y == none || offset.z == none;
}

std::unique_ptr<AttachedEffect> AttachedEffect::start(const ZEPH::String& name, const ZEPH::String& file, bool once,
                                                      std::int32_t lifetime, std::int32_t worldTick,
                                                      ZEPH::SceneNode& parent, const ZEPH::Vector3& offset,
                                                      const ZEPH::Quaternion& orientation, const ZEPH::Vector3& scale)
{
    ZEPH::EffectSystemManager* effects = ZEPH::EffectSystemManager::Instance();
    ZEPH::EffectSystem* effect = effects != nullptr ? effects->createEffectSystem(name, file, false) : nullptr;
    // Leaving before the child node is made means a failed effect has nothing to undo.
    if (effect == nullptr)
        return nullptr;
    auto record = std::make_unique<AttachedEffect>();
    record->name = name;
    record->once = once;
    // A script's lifetime past the counter's range lasts as long as the counter can count.
    record->endTick = lifetime < 0 ? -1
                                   : std::int32_t(std::min<std::int64_t>(std::int64_t(worldTick) + lifetime,
                                                                         std::numeric_limits<std::int32_t>::max()));
    record->effect = effect;
    record->node = parent.createChild();
    effect->setParentSceneNode(record->node);
    record->node->setLocalPosition(isNoOffset(offset) ? ZEPH::Vector3(0.0f, 0.0f, 0.0f) : offset);
    record->node->setLocalOrientation(orientation);
    record->node->update(false);
    record->node->setScaling(scale);
    effect->prepare(false);
    effect->setCurrentCamera(ZEPH::Camera::getActiveCameraSlot());
    effect->start();
    return record;
}

AttachedEffect::~AttachedEffect()
{
    if (effect != nullptr)
        if (ZEPH::EffectSystemManager* effects = ZEPH::EffectSystemManager::Instance())
            effects->destroyEffectSystem(effect);
    if (node != nullptr && node->getParent() != nullptr)
        node->getParent()->destroyChild(node);
    // The rest of the list one by one, so that a long list does not recurse.
    std::unique_ptr<AttachedEffect> rest = std::move(next);
    while (rest != nullptr)
    {
        // The tail is detached before its record is destroyed, so that record's destructor finds
        // no next and the nesting stays one deep.
        std::unique_ptr<AttachedEffect> after = std::move(rest->next);
        rest = std::move(after);
    }
}

void AttachedEffect::unlink(std::unique_ptr<AttachedEffect>& link)
{
    std::unique_ptr<AttachedEffect> gone = std::move(link);
    // The tail has to leave the record before it is destroyed at the end of this scope, or the
    // whole rest of the list would go with it.
    link = std::move(gone->next);
}

void AttachedEffect::stopEffect()
{
    if (effect != nullptr)
        effect->stop(true);
}

void AttachedEffect::update(std::unique_ptr<AttachedEffect>& head, std::uint32_t frameMilliseconds,
                            std::int32_t worldTick)
{
    // Points at the owning pointer itself, be it the head or some record's next, so removing the
    // first record needs no special case.
    std::unique_ptr<AttachedEffect>* link = &head;
    while (*link != nullptr)
    {
        AttachedEffect& record = **link;
        record.node->update(false);
        record.effect->frameMove(static_cast<std::int32_t>(frameMilliseconds));
        record.effect->updateRenderQueue();
        bool remove = false;
        if (record.effect->getState() != ZEPH::EffectSystem::ES_PLAYING)
        {
            if (record.once)
                remove = true;
            else
            {
                record.effect->stop(false);
                record.effect->start();
            }
        }
        // After an unlink the same pointer already holds the following record, so the walk moves
        // on only when the record stays. The test for 0 or more keeps an end tick of -1 from
        // matching.
        if (remove || (record.endTick >= 0 && worldTick >= record.endTick))
            unlink(*link);
        else
            link = &record.next;
    }
}

std::size_t AttachedEffect::scriptRecordBytes()
{
    // The twins' names fit their 64-byte buffers.
    constexpr std::size_t NameBytes = 64;
    return ZEPH::EffectSystem::ScriptChargeBytes + sizeof(ZEPH::SceneNode) + sizeof(AttachedEffect) + NameBytes;
}

std::size_t AttachedEffect::scriptBytes(const AttachedEffect* head)
{
    std::size_t count = 0;
    for (const AttachedEffect* record = head; record != nullptr; record = record->next.get())
        ++count;
    return count * scriptRecordBytes();
}

std::uint32_t AttachedEffect::frameMilliseconds()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // With 0 the effects get an empty time step, while end ticks still count by the world tick.
    return root != nullptr ? root->getFrameStatistics().getLastFrameTime() : 0;
}
}
