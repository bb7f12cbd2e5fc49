/*
 * Keeps a holder for each entity that was given an actor, and makes, finds and destroys the
 * holders' actors through the actor source. createActor drops the old holder before it registers a
 * new one, and getFirstPersonActor later adds a second actor to that holder. Holders are keyed by
 * entity address and point back to the entity, so destroyActor must run before an entity is
 * deleted.
 */
#include "client/entity/EntityRender.h"

#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "engine/actor/ActorObject.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

namespace QUADRON
{
EntityRender::EntityRender(std::unique_ptr<EntityActorSource> actors)
    : m_actors(actors != nullptr ? std::move(actors) : std::make_unique<ManagedEntityActorSource>())
{
}

EntityRender::~EntityRender()
{
    while (!m_holders.empty())
    {
        // destroyActor erases the holder, so the entity is read out first and the loop starts
        // again from begin().
        EntityClient* entity = m_holders.begin()->second->entity;
        destroyActor(*entity);
        // The entity has its own pointer to the actor, which would otherwise outlive it.
        entity->m_actor = nullptr;
    }
}

EntityRender* EntityRender::current()
{
    const ObjectRenderManager* manager = ObjectRenderManager::Instance();
    return manager != nullptr ? manager->getEntityRender() : nullptr;
}

void EntityRender::installCreator()
{
    // This only registers the factory; a renderer is made when the factory is called.
    ObjectRenderManager::rendererCreators().entityRender = [] {
        return ObjectRenderManager::own(new EntityRender());
    };
}

ZEPH::ActorObject* EntityRender::makeActor(const ZEPH::String& fileName, bool mainPlayer, const EntityActorFlags& flags)
{
    // Without a file the actor manager would build its empty stand-in, which shows nothing; the
    // entity goes without an actor until it is given one.
    if (fileName.empty())
        return nullptr;
    return m_actors->createActor(fileName, "idle", mainPlayer, flags);
}

ZEPH::ActorObject* EntityRender::createActor(EntityClient& entity, bool mainPlayer)
{
    const EntityConfig& config = *entity.config;
    const World* world = entity.getWorld();
    const bool worldNoShadow = world != nullptr && world->getWorldDisableShadow();
    EntityActorFlags flags;
    // Either the entity's configuration or its world can turn the shadow off.
    flags.disableShadow = config.disableShadow || worldNoShadow;
    flags.castRealShadow = config.castRealShadow;
    flags.receiveRealShadow = config.receiveRealShadow;
    flags.followAmbientLight = config.followAmbientLight;
    const ZEPH::String& fileName = entity.m_actorName.empty() ? config.actorName : entity.m_actorName;

    // A holder the entity had keeps no actor alive once it is replaced.
    destroyActor(entity);
    auto holder = std::make_unique<EntityClientHolder>();
    holder->entity = &entity;
    holder->actor = makeActor(fileName, mainPlayer, flags);
    ZEPH::ActorObject* actor = holder->actor;
    // The holder is stored even when no actor was made, so findHolder succeeds while getActor
    // gives null, and a first-person actor can still be added.
    m_holders[&entity] = std::move(holder);
    if (actor == nullptr)
        return nullptr;
    EntityClient* owner = &entity;
    // This tells the entity when its actor is destroyed by something other than releaseActor,
    // which removes the callback first. It captures the renderer and the entity as plain pointers,
    // so both must outlive it.
    actor->m_destroyCallback = [this, owner] { owner->onActorReleased(*this); };
    actor->SetActorScale(entity.getScale());
    return actor;
}

void EntityRender::releaseActor(ZEPH::ActorObject*& actor)
{
    if (actor == nullptr)
        return;
    // The callback is cleared before the actor is destroyed, so a release made here does not call
    // back into the entity. The parameter is a reference, which lets the last line null the
    // holder's own field.
    actor->m_destroyCallback = nullptr;
    m_actors->destroyActor(actor);
    actor = nullptr;
}

void EntityRender::destroyActor(EntityClient& entity)
{
    const auto found = m_holders.find(&entity);
    if (found == m_holders.end())
        return;
    EntityClientHolder& holder = *found->second;
    releaseActor(holder.actor);
    releaseActor(holder.firstPersonActor);
    holder.heldModel.reset();
    // This frees the holder, so the reference to it and pointers from findHolder are no longer
    // valid afterwards.
    m_holders.erase(found);
}

EntityClientHolder* EntityRender::findHolder(const EntityClient& entity) const
{
    const auto found = m_holders.find(&entity);
    return found != m_holders.end() ? found->second.get() : nullptr;
}

ZEPH::ActorObject* EntityRender::getActor(const EntityClient& entity) const
{
    const EntityClientHolder* holder = findHolder(entity);
    return holder != nullptr ? holder->actor : nullptr;
}

ZEPH::ActorObject* EntityRender::getFirstPersonActor(EntityClient& entity, bool mainPlayer)
{
    // Both the caller's flag and the entity itself must say it is the main player.
    if (!EntityClientHost::current().isFirstPersonActorEnabled() || !mainPlayer || !entity.isMainPlayer())
        return nullptr;
    EntityClientHolder* holder = findHolder(entity);
    if (holder == nullptr)
        return nullptr;
    // Later calls return the actor already made, so a changed file name or flag takes effect only
    // with a new holder.
    if (holder->firstPersonActor != nullptr)
        return holder->firstPersonActor;
    const EntityConfig& config = *entity.config;
    const World* world = entity.getWorld();
    EntityActorFlags flags;
    flags.disableShadow = config.disableShadowAtFirstPRV || (world != nullptr && world->getWorldDisableShadow());
    flags.castRealShadow = config.castRealShadowAtFirstPRV;
    flags.receiveRealShadow = config.receiveRealShadowAtFirstPRV;
    flags.followAmbientLight = config.followAmbientLightAtFirstPRV;
    const ZEPH::String& fileName =
        entity.m_firstPersonActorName.empty() ? config.firstPRVActorName : entity.m_firstPersonActorName;
    ZEPH::ActorObject* actor = makeActor(fileName, mainPlayer, flags);
    // A failure is not remembered, so the next call tries again.
    if (actor == nullptr)
        return nullptr;
    actor->m_bHidden = true;
    actor->m_bUpdateWhenHidden = true;
    holder->firstPersonActor = actor;
    return actor;
}

void EntityRender::checkActor(EntityClient& entity)
{
    EntityClientHolder* holder = findHolder(entity);
    // The source has already let this actor go, so the pointer is only dropped; releaseActor would
    // write to the dead object. The holder itself stays.
    if (holder != nullptr && holder->actor != nullptr && !isLive(holder->actor))
        holder->actor = nullptr;
}
}
