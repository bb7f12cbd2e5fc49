#pragma once

#include "client/entity/EntityActorSource.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <memory>

namespace ZEPH
{
class ActorObject;
}

namespace QUADRON
{
class EntityClient;
class ObjectModel;

// What the entity renderer keeps of one entity that has an actor.
struct EntityClientHolder
{
    ZEPH::ActorObject* actor = nullptr;
    // Made on first use for the main player.
    ZEPH::ActorObject* firstPersonActor = nullptr;
    ZEPH::String name;
    std::shared_ptr<ObjectModel> heldModel;
    EntityClient* entity = nullptr;
    std::int32_t heldModelId = 0;
    float swingTime = 0.0f;
    float swingLength = 0.0f;
    bool upperForce = false;
    bool upperActive = false;
};

// Ties every client entity to the actors that draw it: makes and destroys them through its
// actor source. The object render manager owns the one the entities use. Main thread only.
class EntityRender
{
public:
    explicit EntityRender(std::unique_ptr<EntityActorSource> actors = std::make_unique<ManagedEntityActorSource>());
    // Destroys the actors of the holders still kept and tells their entities they have none.
    virtual ~EntityRender();
    EntityRender(const EntityRender&) = delete;
    EntityRender& operator=(const EntityRender&) = delete;

    // The object render manager's entity renderer; null without either.
    static EntityRender* current();
    // The object render manager makes its entity renderer over the engine's actor manager.
    static void installCreator();

    // A new holder (replacing one the entity had) and its third-person actor; null when the
    // source makes none.
    ZEPH::ActorObject* createActor(EntityClient& entity, bool mainPlayer);
    // The holder's actors go, with their release callbacks; an entity without holder is ignored.
    void destroyActor(EntityClient& entity);
    // The third-person actor; null without holder.
    ZEPH::ActorObject* getActor(const EntityClient& entity) const;
    // The first-person actor, made hidden on first use; null unless first-person actors are on
    // and the entity is the main player.
    ZEPH::ActorObject* getFirstPersonActor(EntityClient& entity, bool mainPlayer);
    // A child actor an entity took off its actor goes.
    void destroyChildActor(ZEPH::ActorObject* actor) { m_actors->destroyActor(actor); }
    // Forgets the holder's actor once the source no longer keeps it.
    void checkActor(EntityClient& entity);

    // Whether the actor source still keeps the actor alive.
    bool isLive(const ZEPH::ActorObject* actor) const { return actor != nullptr && m_actors->isLive(actor); }
    EntityClientHolder* findHolder(const EntityClient& entity) const;
    std::size_t getHolderCount() const { return m_holders.size(); }

private:
    // The actor made for the entity with the file or the configuration's name and the flags.
    ZEPH::ActorObject* makeActor(const ZEPH::String& fileName, bool mainPlayer, const EntityActorFlags& flags);
    void releaseActor(ZEPH::ActorObject*& actor);

    std::map<const EntityClient*, std::unique_ptr<EntityClientHolder>> m_holders;
    std::unique_ptr<EntityActorSource> m_actors;
};
}
