/*
 * Builds, identifies and tears down a client entity around an actor that the entity renderer owns.
 * The constructor and applyConfig obtain the actor through rebuildActor, and the destructor cuts
 * the ties that lead back to the entity before the renderer destroys it. There is no actor without
 * a renderer or when none can be made, so m_actor is tested before it is used. Type questions are
 * answered from key lists that each class builds once on top of its parent's.
 */
#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "client/scene/TwinSceneMembership.h"
#include "client/twin/ClientTwin.h"
#include "engine/actor/ActorObject.h"
#include "engine/debug/SwitchableProfiler.h"
#include "client/entity/ControlBase.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <cstdio>

namespace QUADRON
{
namespace
{
// The notification of the node's scale being set.
constexpr std::int32_t ScaleSet = 4;
}

const ZEPH::StringName& EntityClientRenderable::getClassName() const
{
    static const ZEPH::StringName s_name("EntityClient");
    return s_name;
}

void EntityClientRenderable::render(ZEPH::Camera* /*camera*/, float /*partialTick*/) {}
void EntityClientRenderable::renderShadow() {}
void EntityClientRenderable::renderBake() {}

std::size_t CarriedBlockHash::operator()(const ZEPH::Vector3& cell) const
{
    char text[64];
    // Adding 0 makes -0 the +0 it equals, so that equal cells hash alike.
    const int length =
        std::snprintf(text, sizeof(text), "%.1f, %.1f, %.1f", cell.x + 0.0f, cell.y + 0.0f, cell.z + 0.0f);
    // snprintf answers the length the whole text would need, which can exceed the buffer for huge
    // coordinates. The cap of 63 keeps the hash within the text written, and a negative answer
    // hashes no bytes.
    const std::size_t count = length > 0 ? std::min<std::size_t>(static_cast<std::size_t>(length), sizeof(text) - 1) : 0;
    return static_cast<std::size_t>(
        ZEPH::Fnv1aHash::hashBytes(reinterpret_cast<const unsigned char*>(text), count));
}

EntityClient::EntityClient(std::shared_ptr<EntityConfig> entityConfig, World* world, std::int32_t objID,
                           const ZEPH::String& actorName, bool mainPlayer)
    : Entity(std::move(entityConfig), world, objID)
    , m_actorName(actorName)
{
    curHp = prop.maxHp;
    curVp = prop.maxVp;
    rebuildActor(mainPlayer);
    if (isStaticEntity && world != nullptr)
        world->eraseFromFirstObjectSet(this);
    // One component above 0 is enough, and the scale is then taken whole: (2, 0, 0) is set with
    // its zeros, while (0, 0, 0) leaves the actor as made.
    if (m_actor != nullptr && (config->scaleX > 0.0f || config->scaleY > 0.0f || config->scaleZ > 0.0f))
        m_actor->SetActorScale(ZEPH::Vector3(config->scaleX, config->scaleY, config->scaleZ));
}

EntityClient::~EntityClient()
{
    // A script may take the main player or the viewed entity out of the world.
    EntityClientHost::currentForUpdate().forgetEntity(*this);
    // A script may remove the entity its control drives: the control must not reach it after.
    detachControl();
    // A looping sound must not outlive its entity.
    m_sounds.stopAll();
    EntityRender* render = EntityRender::current();
    if (render != nullptr)
    {
        // Both of the holder's actors lose their destroy callback, so that destroying them below
        // cannot call back into an entity that is already in its destructor.
        if (EntityClientHolder* holder = render->findHolder(*this))
            for (ZEPH::ActorObject* actor : {holder->firstPersonActor, holder->actor})
                if (actor != nullptr)
                    actor->m_destroyCallback = nullptr;
    }
    // Each pass removes one record, so the loop ends with or without an actor. The erase comes
    // after the drop because the drop is given the record's own key.
    while (!m_childActors.empty())
    {
        if (m_actor != nullptr)
            dropChildActors(m_childActors.begin()->first);
        m_childActors.erase(m_childActors.begin());
    }
    // Comes after the child actors have left, since they are dropped from this actor. The renderer
    // owns it, so the entity only clears its pointer.
    if (render != nullptr)
        render->destroyActor(*this);
    m_actor = nullptr;
}

void EntityClient::rebuildActor(bool mainPlayer)
{
    EntityRender* render = EntityRender::current();
    m_actor = render != nullptr ? render->createActor(*this, mainPlayer) : nullptr;
    // Applied again at every rebuild, because the new actor knows nothing of the entity being
    // static.
    if (m_actor != nullptr)
        m_actor->m_bFrozen = isStaticEntity;
}

const ZEPH::StringName& EntityClient::staticTypeName()
{
    static const ZEPH::StringName s_name("EntityClient");
    return s_name;
}

const Instance::TypeKeys& EntityClient::getTypeKeys()
{
    // Built at the first call and kept for the life of the program, so later type tests only
    // search the list.
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), Entity::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& EntityClient::getTypeName() const { return staticTypeName(); }

bool EntityClient::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

// Not QUADRON_DEFINE_INSTANCE_TYPE: isA looks the name up in the keys instead of asking the parent.
bool EntityClient::isA(const ZEPH::String& className) const
{
    return ClientTwin::listsTypeName(getTypeKeys(), className);
}

void EntityClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<Entity>(*this, code, reversed, &EntityClient::handleNotification);
}

void EntityClient::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::EntityClient::handleNotification");
    // A scale change ends here and does not reach the scene membership below.
    if (code == ScaleSet)
    {
        if (m_actor != nullptr)
            m_actor->SetActorScale(getScale());
        return;
    }
    // In play the entity is drawn and picked through its actor alone; the editor's tools pick
    // it in the client scene.
    World* world = getWorld();
    if (world == nullptr || !world->checkEditor(-1))
        return;
    TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::PlainCodes);
}

const ZEPH::Quaternion& EntityClient::getRenderRotation()
{
    // One value shared by all entities: the next call, for whichever entity, overwrites what the
    // returned reference shows. Copy it before asking a second entity.
    static ZEPH::Quaternion s_rotation;
    s_rotation = m_actor != nullptr ? m_actor->getOrientation() : ZEPH::Quaternion();
    return s_rotation;
}

EntityClient* EntityClient::CreateEntity(std::int32_t configIndex, World* world, std::int32_t /*ignored*/,
                                         const ZEPH::String& actorName)
{
    if (world == nullptr)
        return nullptr;
    std::shared_ptr<EntityConfig> entityConfig = world->getEntityConfigManager().getConfig(configIndex);
    if (entityConfig == nullptr)
        return nullptr;
    if (entityConfig->actorName.empty() && world->checkEditor(2))
        entityConfig->actorName = "boy.actor";
    // The local id is taken only here, after the null checks, so a failed creation uses none up.
    // An empty actorName leaves the choice to the configuration.
    return new EntityClient(std::move(entityConfig), world, world->nextLocalID(), actorName, false);
}

void EntityClient::applyConfig()
{
    Entity::applyConfig();
    if (!m_actorName.empty())
        return;
    // Read before the rebuild, which replaces m_actor; afterwards the old actor's main flag could
    // no longer be asked for.
    const bool mainPlayer = m_actor != nullptr && m_actor->m_bMainActor;
    rebuildActor(mainPlayer);
    // The new actor has not been given the node's scale yet; handleNotification passes it on when
    // ScaleSet arrives.
    setScale(getScale());
}

void EntityClient::resetData()
{
    Entity::resetData();
    m_moveStartTick = 0.0f;
    // With 0 smoothing ticks moveShare answers 1, so an unfinished server move counts as done.
    m_moveSmoothTicks = 0.0f;
    m_deadTick = AliveTick;
    motion = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    m_prevPosition = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    if (m_control != nullptr)
        m_control->reset();
    m_baseAction = "idle";
}

// The main player counts as controlled even with no control or a disabled one.
bool EntityClient::isControl() const { return isMainPlayer() || (m_control != nullptr && m_control->isEnabled()); }

void EntityClient::onCarMove(float speed, float speedChange, float turnRate, float centripetal)
{
    // The values keep their argument order, so centripetal is what getCarAngularAcceleration
    // answers.
    m_carSpeed = speed;
    m_carAcceleration = speedChange;
    m_carAngularVelocity = turnRate;
    m_carAngularAcceleration = centripetal;
}

// Calling it again on a dead entity moves the death tick to now: dead at 40 and set again at 60,
// it counts as dead since 60.
void EntityClient::setDead(bool dead) { m_deadTick = dead ? static_cast<std::int32_t>(getTickCount()) : AliveTick; }

void EntityClient::setActorScale(const ZEPH::Vector3& scale)
{
    if (m_actor != nullptr && (scale.x > 0.0f || scale.y > 0.0f || scale.z > 0.0f))
        m_actor->SetActorScale(scale);
}

// Only a negative value means unset; 0 is a colour of the entity's own and hides the
// configuration's.
std::int32_t EntityClient::getShowHpColor() const { return m_showHpColor >= 0 ? m_showHpColor : config->hpBarColor; }

bool EntityClient::isOnOtherActorLine() const
{
    return !isMainPlayer() && m_actorLineNumber != -1 &&
           m_actorLineNumber != EntityClientHost::current().currentActorLineNumber();
}

void EntityClient::staticTick()
{
    if (World* world = getWorld())
    {
        // The single static tick counts in both totals, the tick's and the late tick's. The
        // appearance is applied even without a world.
        ++world->staticEntityTickCount;
        ++world->staticEntityLateTickCount;
    }
    applyAppearance();
}

const ZEPH::StringName& EntityClientMainPlayer::staticTypeName()
{
    static const ZEPH::StringName s_name("EntityClientMainPlayer");
    return s_name;
}

const Instance::TypeKeys& EntityClientMainPlayer::getTypeKeys()
{
    // Builds on EntityClient's keys, which build on Entity's, so the player also matches as either
    // of them.
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), EntityClient::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& EntityClientMainPlayer::getTypeName() const { return staticTypeName(); }

bool EntityClientMainPlayer::isKindOf(const ZEPH::StringName& key) const
{
    return containsTypeKey(getTypeKeys(), key);
}

// Not QUADRON_DEFINE_INSTANCE_TYPE: isA looks the name up in the keys, as EntityClient does.
bool EntityClientMainPlayer::isA(const ZEPH::String& className) const
{
    return ClientTwin::listsTypeName(getTypeKeys(), className);
}
}
