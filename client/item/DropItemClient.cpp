/*
 * Ties a dropped logic item to its drawing, effects, sounds and head text on the client.
 * Construction registers the item with the current renderer under an item id, and destruction
 * takes it out again. Ticks save the position that drawing interpolates from, while the renderer
 * reads this state each time it draws the item and advances the effect list. Effects hang below
 * the item's own scene node, which ties the order of destruction.
 */
#include "client/item/DropItemClient.h"

#include "client/item/DropItemRender.h"
#include "client/item/ItemTwinSupport.h"
#include "client/scene/TwinSceneMembership.h"
#include "client/twin/ClientTwin.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/scene/SceneNode.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QUADRON
{
QUADRON_DEFINE_INSTANCE_TYPE(DropItemClient, DropItem, "DropItemClient")

DropItemClient* DropItemClient::CreateDropItem(std::int32_t itemId, std::int32_t configId, World* world,
                                               std::int32_t objectId, std::int32_t /*ignored*/)
{
    // Without a world or a configuration entry no item is made, so the constructor can count on
    // both.
    if (world == nullptr)
        return nullptr;
    std::shared_ptr<DropItemConfig> config = world->getDropItemConfigManager().getConfig(configId);
    if (config == nullptr)
        return nullptr;
    return new DropItemClient(itemId, std::move(config), world, objectId);
}

DropItemClient::DropItemClient(std::int32_t itemId, std::shared_ptr<DropItemConfig> config, World* world,
                               std::int32_t objectId)
    : DropItem(world, objectId, std::move(config))
    , m_pDrawingWorld(world)
    , m_pSceneNode(std::make_unique<ZEPH::SceneNode>())
    , m_nItemId(itemId)
{
    if (DropItemRender* render = DropItemRender::current())
        render->addDropItem(this, itemId);
}

DropItemClient::~DropItemClient()
{
    // The renderer holds a plain pointer to this item, so it has to let go before anything it
    // reads is destroyed.
    if (DropItemRender* render = DropItemRender::current())
        render->removeDropItem(this);
    // The records destroy their nodes through the parent, so they go while the scene node and its
    // children still exist.
    m_pEffects.reset();
    m_pSceneNode->destroyAllChildren();
    m_pSceneNode.reset();
    m_sounds.stopAll();
}

void DropItemClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<DropItem>(*this, code, reversed, &DropItemClient::handleNotification);
}

void DropItemClient::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::DropItemClient::handleNotification");
    // In play the renderer draws the item; only the editor's tools pick it in the client scene.
    const World* world = World::get();
    if (world == nullptr || !world->checkEditor(-1))
        return;
    TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::PlainCodes);
}

void DropItemClient::tick()
{
    World* world = getWorld();
    // In the editor the logic tick, the sounds and the shake stand still, but the view test and
    // the head text below go on. An item without a world ticks as in play.
    if (world == nullptr || !world->isEditor())
    {
        ZEPH_PROFILE_NAMED("DropItemClientTick");
        m_sounds.updatePosition(getPosition());
        // Has to be saved before the logic tick, which may move the item. If x goes from 10 to 12
        // in it, a partial tick of 0.5 draws at 11.
        m_previousPosition = getPosition();
        DropItem::tick();
        if (shake > 0)
            --shake;
    }
    m_bInView = ItemTwinSupport::inActiveCameraView(getBoundingBox());
    // While both the text and its font are still stored, they are offered to the head text again
    // at each tick.
    if (!m_pendingText.empty() && !m_pendingFont.empty())
        HeadTextRenderer::renderHeadText(m_pendingText, m_pendingText, m_pendingFont, m_headText, m_pendingFont, 0.0f);
}

void DropItemClient::setModelMatItem(float scale, const ZEPH::Vector3& rotation, const ZEPH::Vector3& offset)
{
    m_fModelScale = scale;
    m_modelRotation = rotation;
    m_modelOffset = offset;
}

void DropItemClient::setRotation(float yaw, float pitch)
{
    // The renderer uses the yaw and pitch only while this is set; otherwise it spins the item by
    // its age.
    fixRotation = true;
    setRotationYaw(yaw);
    setRotationPitch(pitch);
}

std::int32_t DropItemClient::playEffect(const ZEPH::String& file, bool once, std::int32_t lifetime,
                                        const ZEPH::Vector3& offset, float yaw)
{
    // Counting up before use makes the first id 1, so the 0 of a fresh record is not given to an
    // effect here.
    ++m_nEffectCounter;
    char name[64];
    // Object 7's second effect is called "DropItem_7_2"; the counter keeps the names apart within
    // one item.
    std::snprintf(name, sizeof(name), "DropItem_%d_%d", getObjID(), m_nEffectCounter);
    const World* world = getWorld();
    const std::int32_t now = world != nullptr ? world->getTickCount() : 0;
    std::unique_ptr<DropItemEffect> record =
        AttachedEffect::start(name, file, once, lifetime, now, *m_pSceneNode, offset,
                              ItemTwinSupport::turnAbout(ZEPH::Vector3(0.0f, 1.0f, 0.0f), -yaw),
                              ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    // The id is returned even so; removing it later simply matches no record.
    if (record == nullptr)
        return m_nEffectCounter;
    record->id = m_nEffectCounter;
    // The old head moves into the record first. The other way round, the assignment would destroy
    // the old list.
    record->next = std::move(m_pEffects);
    m_pEffects = std::move(record);
    return m_nEffectCounter;
}

void DropItemClient::removeEffect(std::int32_t id)
{
    // Ids differ within an item, so the search can stop at the first match.
    AttachedEffect::removeWhere(m_pEffects, [id](const DropItemEffect& record) { return record.id == id; }, true);
}

void DropItemClient::removeAllEffect(const ZEPH::String& name)
{
    // Compares the name built in playEffect, which is not the effect's file.
    AttachedEffect::removeWhere(
        m_pEffects, [&name](const DropItemEffect& record) { return record.name == name; }, false);
}

std::uint32_t DropItemClient::play3dSound(const ZEPH::String& file, bool loop)
{
    // Starts at the place of this moment; outside the editor the tick then moves it along with the
    // item.
    return m_sounds.play(file, getPosition(), loop);
}

std::size_t DropItemClient::setterTextBytes() const
{
    // Effects count at a flat charge per record, so the sum follows their number and not what
    // their files hold.
    return Object::setterTextBytes() + m_pendingText.size() + m_pendingFont.size() +
           m_headText.size() * sizeof(CharacterInfoList::value_type) + AttachedEffect::scriptBytes(m_pEffects.get());
}

void DropItemClient::setShowName(const ZEPH::String& text, const ZEPH::String& fontName, const ZEPH::Vector3& offset)
{
    m_headTextOffset = offset;
    HeadTextRenderer::renderHeadText(text, m_pendingText, m_pendingFont, m_headText, fontName, 0.0f);
}

void DropItemClient::changeModel(std::int32_t itemId)
{
    if (itemId == m_nItemId)
        return;
    // A holder keeps the model looked up when it was added, so a new id shows only after removing
    // and adding again. Without a renderer just the id is kept.
    if (DropItemRender* render = DropItemRender::current())
    {
        render->removeDropItem(this);
        render->addDropItem(this, itemId);
    }
    m_nItemId = itemId;
}
}
