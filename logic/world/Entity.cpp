#include "logic/world/Entity.h"

#include "engine/debug/MemoryProfiler.h"
#include "engine/debug/TimerLabelSet.h"
#include "engine/util/StringUtil.h"
#include "logic/instance/Scene.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MoveBase.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <cmath>
#include <iterator>

namespace QUADRON
{
namespace
{
// The argument table of the scene events an entity raises for the instances it touches.
struct EntitySceneEventTable
{
    Entity* entity;
};

// The move controller classes by the configuration's "moveNodeMode".
constexpr const char* MoveNodeClasses[] = {"PlayerMove", "DynamicPlayerMove", "DynamicCustomPlayerMove"};

std::shared_ptr<EntityConfig> entityConfigOrDefault(std::shared_ptr<EntityConfig>& config)
{
    if (config == nullptr)
        config = std::make_shared<EntityConfig>();
    return config;
}
}
}

namespace LUA_REGISTER
{
template <>
struct LuaValue<QUADRON::EntitySceneEventTable>
{
    static void push(lua_State* L, const QUADRON::EntitySceneEventTable& value)
    {
        lua_createtable(L, 2, 0);
        pushInstance(L, value.entity);
        lua_rawseti(L, -2, 1);
        lua_pushliteral(L, "Entity");
        lua_rawseti(L, -2, 2);
    }
};
}

namespace QUADRON
{
Entity::Entity(std::shared_ptr<EntityConfig> entityConfig, World* world, std::int32_t objID)
    : Object(entityConfigOrDefault(entityConfig), world, objID)
    , config(std::move(entityConfig))
    , name(config->name)
    , prop(config->prop)
{
    setEntity(this);
    if (world != nullptr && world->disableStaticEntityTick)
        isStaticEntity = prop.isStatic != 0;
    setStatKind(ZEPH::MemoryProfiler::Entity);
    updateStatSize();
}

Entity::~Entity()
{
    canMoveToBlocks.clear();
    cannotMoveToBlocks.clear();
    path2d.clear();
    navPath.reset();
    navTarget2d.reset();
    touchedBlocks.clear();
    touchedParts.clear();
    lastTouchedParts.clear();
    regions.clear();
    touchedEntities.clear();
    enteredEntities.clear();
    touchedInstances.clear();
    targetedBy.clear();
    fallingAction.clear();
    name.clear();
    config.reset();
}

QUADRON_DEFINE_INSTANCE_TYPE(Entity, Object, "Entity")

void Entity::notification(std::int32_t code, bool reversed)
{
    if (reversed)
    {
        handleNotification(code);
        Object::notification(code, reversed);
        return;
    }
    Object::notification(code, reversed);
    handleNotification(code);
}

std::uint64_t Entity::getMemorySize() const
{
    const std::uint64_t elements =
        cannotMoveToBlocks.size() +
        2 * (touchedEntities.size() + 2 * touchedBlocks.size() + touchedParts.size() + lastTouchedParts.size()) +
        canMoveToBlocks.size() + targetedBy.size() + enteredEntities.size() + regions.size();
    return sizeof(Entity) + Object::getMemorySize() + 4 * elements;
}

bool Entity::countsAsPlayer() const
{
    const std::int32_t code = getTypeCode();
    return code == 4 || code == 6 || isPlayer;
}

void Entity::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::Entity::handleNotification");
    if (code == 1)
        enterWorld();
    else if (code == 2)
        leaveWorld();
    else if (code == TransformSetByNode || code == MovedWithParent)
        followPlayerTransform();
}

void Entity::enterWorld()
{
    startViewingVoxels();
    if (getMoveNode() == nullptr)
        createMoveNode();
}

void Entity::startViewingVoxels()
{
    // Connected once per stay in the world: a second entry must not feed the server twice.
    VoxelServer* server = voxelServerToView();
    if (server != nullptr && m_nViewerConnection == 0)
    {
        m_nViewerId = getInstanceID();
        // The terrain of a scene loads around the viewers that name the scene.
        const Scene* scene = getScene();
        server->addViewer(static_cast<std::uint64_t>(m_nViewerId),
                          scene != nullptr ? static_cast<std::uint64_t>(scene->getId()) : 0);
        server->setViewerDistance(static_cast<std::uint64_t>(m_nViewerId), VoxelViewerDistance);
        server->setViewerRequiresVisuals(static_cast<std::uint64_t>(m_nViewerId), !isStaticEntity);
        m_nViewerConnection =
            connect(Signals::position, [this](const ZEPH::String&, const Variant* const* args, std::int32_t count) {
                VoxelServer* viewed = voxelServerToView();
                if (viewed != nullptr && count > 1 && args[1] != nullptr && args[1]->getKind() == Variant::Vec3)
                    viewed->setViewerPosition(static_cast<std::uint64_t>(m_nViewerId), args[1]->getVector3());
            });
    }
}

void Entity::stopViewingVoxels()
{
    if (m_nViewerConnection != 0)
    {
        disconnect(Signals::position, m_nViewerConnection);
        m_nViewerConnection = 0;
        if (VoxelServer* server = voxelServerToView())
            server->removeViewer(static_cast<std::uint64_t>(m_nViewerId));
    }
}

void Entity::leaveWorld()
{
    stopViewingVoxels();
    touchedParts.clear();
    lastTouchedParts.clear();
    if (MoveBase* node = getMoveNode())
    {
        setMoveNode(nullptr);
        node->destroy();
    }
    updateStatSize();
}

void Entity::createMoveNode()
{
    const std::int32_t modeIndex = config->moveNodeMode;
    if (modeIndex < 0 || modeIndex >= static_cast<std::int32_t>(std::size(MoveNodeClasses)))
        return;
    Instance* created = Instance::createInstance(MoveNodeClasses[modeIndex]);
    if (created == nullptr)
        return;
    auto* node = dynamic_cast<MoveBase*>(created);
    if (node == nullptr)
    {
        // Made here and in no tree: ours to delete.
        created->markRemoved();
        delete created;
        return;
    }
    node->setEntity(this);
    setMoveNode(node);
    node->setParent(this);
}

void Entity::followPlayerTransform()
{
    if (!countsAsPlayer())
        return;
    const ZEPH::Vector3 rotation = getRotation();
    float yaw = std::fmod(rotation.y - getRotationYaw(), 360.0f);
    if (yaw >= 180.0f)
        yaw -= 360.0f;
    else if (yaw < -180.0f)
        yaw += 360.0f;
    rotate(yaw, rotation.x - getRotationPitch(), rotation.z - getRotationRoll(), false);
    centreColliderOnWorldBox();
    updateStandingTarget();
}

VoxelServer* Entity::voxelServerToView() const
{
    World* world = getWorld();
    if (world == nullptr || !world->isClient() || !countsAsPlayer())
        return nullptr;
    return world->getVoxelServer();
}

void Entity::resetData()
{
    curHp = prop.maxHp;
    curVp = prop.maxVp;
    MovableNode::setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    entityScriptEvent("entityPropNotifyEvent", "ENTITY_HP_NOTIFY", curHp);
    entityScriptEvent("entityPropNotifyEvent", "ENTITY_VP_NOTIFY", curVp);
    resetCollider(getPosition());
    if (InstanceRigidBody* body = getRigidBody(); body != nullptr && countsAsPlayer())
    {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(prop.mass, btVector3(0.0f, 0.0f, 0.0f));
    }
    onGround = true;
    isMoving = false;
    hurtUntilTick = 0;
}

bool Entity::canMove() const { return getMap() != nullptr && curHp > 0.0f && config->canMove; }

ZEPH::String Entity::getOriginName() const { return ZEPH::StringUtil::getOriginText(name); }

float Entity::getPropertyFloat(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= EntityProp::FloatCount)
        return 0.0f;
    return prop.floatAt(static_cast<std::size_t>(index));
}

std::int32_t Entity::getPropertyInt(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= EntityProp::IntCount)
        return 0;
    return prop.intAt(static_cast<std::size_t>(index));
}

void Entity::setPropertyFloat(std::int32_t index, float value)
{
    if (index >= 0 && static_cast<std::size_t>(index) < EntityProp::FloatCount)
        prop.floatAt(static_cast<std::size_t>(index)) = value;
}

void Entity::setPropertyInt(std::int32_t index, std::int32_t value)
{
    if (index >= 0 && static_cast<std::size_t>(index) < EntityProp::IntCount)
        prop.intAt(static_cast<std::size_t>(index)) = value;
}

void Entity::setForceClimbMode(bool on, float speed, float value)
{
    forceClimbMode = on;
    forceClimbSpeed = speed;
    forceClimbParam = value;
}

std::vector<std::int32_t> Entity::getEnteredEntities() const
{
    return std::vector<std::int32_t>(enteredEntities.begin(), enteredEntities.end());
}

std::int32_t Entity::blockIdUnderfoot(const ContactTestResult& underfoot) const
{
    MapInstance* map = getMap();
    if (underfoot.target.getKind() != TestTarget::Block || map == nullptr)
        return 0;
    const std::shared_ptr<BlockConfig> block = map->getBlockConfig(underfoot.target.getBlockPos(), false);
    return block != nullptr ? block->id : 0;
}

std::int32_t Entity::objIdUnderfoot(const ContactTestResult& underfoot)
{
    return underfoot.target.getKind() == TestTarget::InstanceTarget ? underfoot.target.getObjectID() : 0;
}

std::int32_t Entity::getCollidableUnderfootBlockId() const { return blockIdUnderfoot(collidableUnderfoot); }

std::int64_t Entity::getCollidableUnderfootInstanceId() const
{
    const TestTarget& target = collidableUnderfoot.target;
    return target.getKind() == TestTarget::InstanceTarget ? target.getInstanceId() : 0;
}

std::int32_t Entity::getCollidableUnderfootObjId() const { return objIdUnderfoot(collidableUnderfoot); }

std::int32_t Entity::getLastCollidableUnderfootBlockId() const { return blockIdUnderfoot(lastCollidableUnderfoot); }

std::int32_t Entity::getLastCollidableUnderfootObjId() const { return objIdUnderfoot(lastCollidableUnderfoot); }

void Entity::removeCanMoveToBlock(std::int32_t blockId)
{
    canMoveToBlocks.erase(blockId);
    updateStatSize();
}

void Entity::removeCannotMoveToBlock(std::int32_t blockId)
{
    cannotMoveToBlocks.erase(blockId);
    updateStatSize();
}

LUA_REGISTER::LuaEngine* Entity::scriptEngine() const
{
    World* world = getWorld();
    return world != nullptr ? world->getScriptEngine() : nullptr;
}

bool Entity::callInstanceTouchEvent(Instance* touched, const char* eventName)
{
    LUA_REGISTER::LuaEngine* engine = scriptEngine();
    if (engine == nullptr)
        return false;
    return engine->callFunction("scene_event", touched, eventName, EntitySceneEventTable{this});
}

EntityEventScope::EntityEventScope(std::string_view eventName, const char*& wrapperEventName)
    : m_scope(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, "entityScriptEvent")
    , m_event(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, profilerEventName(eventName, wrapperEventName))
    , m_bTimed(ZEPH::CPUTimer::IsActive())
{
    if (!m_bTimed)
        return;
    // The timer keeps the label's pointer past this call: it times the interned copy.
    static std::string s_label;
    s_label.assign("entityScriptEvent:").append(eventName);
    ZEPH::CPUTimer::Begin(ZEPH::TimerLabelSet::cpu().keep(s_label));
}

EntityEventScope::~EntityEventScope()
{
    if (m_bTimed)
        ZEPH::CPUTimer::End();
}

const char* EntityEventScope::profilerEventName(std::string_view eventName, const char*& wrapperEventName)
{
    if (!ZEPH::SwitchableProfiler::IsEnabled())
        return "entityScriptEvent";
    if (wrapperEventName == nullptr)
        wrapperEventName = ZEPH::TimerLabelSet::cpu().keep(eventName);
    return wrapperEventName;
}
}
