#pragma once

#include "client/entity/EntityActorSource.h"
#include "client/objectrender/FirstPersonHand.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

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
    // A child actor for an entity's socket, playing the skill; null when none is made.
    ZEPH::ActorObject* createChildActor(const ZEPH::String& fileName, const ZEPH::String& skillName)
    {
        return m_actors->createActor(fileName, skillName, false, EntityActorFlags());
    }
    // A child actor an entity took off its actor goes.
    void destroyChildActor(ZEPH::ActorObject* actor) { m_actors->destroyActor(actor); }
    // What changes the actors' body parts.
    EntityActorSource& actorSource() const { return *m_actors; }
    // An actor's light factor: the scene's actor brightness when it follows the scene's light.
    static ZEPH::Color lightFactorOf(const ZEPH::ActorObject& actor);
    // Forgets the holder's actor once the source no longer keeps it.
    void checkActor(EntityClient& entity);

    // Every frame, for each entity of the current map not in render mode 2: freezing, the
    // actor at the interpolated position (a rider's queue of past positions behind it) and
    // orientation unless skipRotation, and its light from the voxel light around it.
    void changeActorPosition(EntityClient& entity, float partialTick, bool skipRotation);
    // Per-frame drawing of one entity: hiding, the held model, third or first person.
    void renderEntity(EntityClient& entity, float frameSeconds, float partialTick, bool firstPerson);
    // The entity's head window as a quad turned to the camera above the head, while the
    // entity-GUI and UI switches are on; true when it was queued (EntityRenderHeadWindows.cpp).
    bool renderHeadWindow(EntityClientHolder& holder, const ZEPH::Vector3& head, bool lockDirection);
    // The head world window bound to the entity moves to the head and is placed for the GUI to
    // draw. The render world's step, taken here where the entity's actor is known.
    void updateHeadWorldWindow(EntityClientHolder& holder, const ZEPH::Vector3& head);
    // The head bone turned now at the host's partial tick, or its rotation removed.
    void turnHead(EntityClient& entity);
    void resetHead(EntityClient& entity);
    // Body yaw less head yaw in (-180, 180], clamped to the limit either way.
    static float headTurnDegrees(float bodyYaw, float headYaw, float limit);

    // The entity's actions played as skills on the holder's current actor
    // (EntityRenderActions.cpp). Their script events are raised once the outermost draw step
    // of the renderer is done with the holder.
    void updateActorActions(EntityClientHolder& holder);

    // A child actor attached to an entity's actor plays the action again, on the whole body or
    // on the upper body (EntityRenderChildActions.cpp).
    void playChildAction(ZEPH::ActorObject& child, const ZEPH::String& action, bool upper);

    // Whether the actor source still keeps the actor alive.
    bool isLive(const ZEPH::ActorObject* actor) const { return actor != nullptr && m_actors->isLive(actor); }
    EntityClientHolder* findHolder(const EntityClient& entity) const;
    std::size_t getHolderCount() const { return m_holders.size(); }
    FirstPersonHand& hand() const { return *m_hand; }

private:
    // A script hearing an action event may give the entity another actor, which ends the holder
    // and the actor the draw is working on: the events wait, in order, until the outermost hold
    // of the renderer's draw steps ends.
    class ActionEventHold
    {
    public:
        explicit ActionEventHold(EntityRender& render) : m_render(render) { ++render.m_nActionEventHolds; }
        ~ActionEventHold();
        ActionEventHold(const ActionEventHold&) = delete;
        ActionEventHold& operator=(const ActionEventHold&) = delete;

    private:
        EntityRender& m_render;
    };
    struct ActionEvent
    {
        // Entities are deleted only after the world's tick, never inside a frame's draw.
        EntityClient* entity;
        const char* name;
        ZEPH::String previous;
        ZEPH::String action;
    };

    // Under updateActorActions' hold: each queues its event.
    void playBaseAction(EntityClientHolder& holder, const ZEPH::String& name, bool force, bool timed, bool value);
    void playUpperAction(EntityClientHolder& holder, const ZEPH::String& name, bool force);
    // The actor made for the entity with the file or the configuration's name and the flags.
    ZEPH::ActorObject* makeActor(const ZEPH::String& fileName, bool mainPlayer, const EntityActorFlags& flags);
    void releaseActor(ZEPH::ActorObject*& actor);
    // The light of the actor's cell and the two above it; neutral without voxel light.
    void lightActor(ZEPH::ActorObject& actor) const;
    void updateThirdPerson(EntityClientHolder& holder, float partialTick);
    void updateFirstPersonActor(EntityClientHolder& holder, float partialTick);
    void renderHeadInfo(EntityClientHolder& holder);
    void turnHead(EntityClientHolder& holder, ZEPH::ActorObject& actor, float partialTick);
    // Natural colour, brightness, scene texture and light factor of a shown actor.
    void colourActor(const EntityClient& entity, ZEPH::ActorObject& actor) const;
    EntityClientHolder* findMainPlayerHolder() const;

    std::map<const EntityClient*, std::unique_ptr<EntityClientHolder>> m_holders;
    std::unique_ptr<EntityActorSource> m_actors;
    std::vector<ActionEvent> m_actionEvents;
    std::int32_t m_nActionEventHolds = 0;
    // The bare hand, its animations and the held items' transforms; the hand is made on first use.
    std::unique_ptr<FirstPersonHand> m_hand = std::make_unique<FirstPersonHand>();
};
}
