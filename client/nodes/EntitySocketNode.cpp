/*
 * Ties a node to an entity's socket by id and name rather than by pointer. A script makes one
 * through luaCreate; once in a scene it is on the list kept by ListedNode, and RenderTick walks
 * that list and has each node read its socket and move itself. The id and name are set at
 * construction, and registerClass hands over the function that binds Create for scripts.
 */
#include "client/nodes/EntitySocketNode.h"

#include "client/entity/EntityClient.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/ScriptMadeInstance.h"
#include "logic/world/World.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
void openEntitySocketNodeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(EntitySocketNode), "EntitySocketNode");
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<EntitySocketNode>("EntitySocketNode", L)
        .parent<MovableNode>(parent.c_str())
        .function("Create", &EntitySocketNode::luaCreate);
}
}

EntitySocketNode::EntitySocketNode(std::int32_t entityId, const ZEPH::String& socketName)
    : m_nEntityId(entityId), m_strSocketName(socketName)
{
}

EntitySocketNode::~EntitySocketNode() = default;

QUADRON_DEFINE_INSTANCE_TYPE(EntitySocketNode, MovableNode, "EntitySocketNode")

void EntitySocketNode::registerClass()
{
    // Bound creatable as the class is, the registrar finds no default constructor and says so.
    INSTANCE_BINDER::registerInstanceClassOnce<EntitySocketNode, MovableNode>("EntitySocketNode", true,
                                                                              &openEntitySocketNodeScriptClass);
}

int EntitySocketNode::luaCreate(lua_State* L)
{
    // Lenient, as the client's script methods are: a value of another type reads as 0 or "".
    const auto entityId = lua_isnumber(L, 1) ? static_cast<std::int32_t>(lua_tointeger(L, 1)) : 0;
    // Stricter than the id, where a numeric string such as "12" passes as 12: a number here is not
    // turned into text, so 5 gives an empty name. The pointer belongs to Lua, so the string has to
    // stay in its argument slot until the node is built.
    const char* socket = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    return pushScriptMadeInstance(L, "EntitySocketNode",
                                  [entityId, socket] { return new EntitySocketNode(entityId, socket); });
}

void EntitySocketNode::RenderTick(float)
{
    forEachListed([](EntitySocketNode& node) { node.updateFromSocket(); });
}

void EntitySocketNode::updateFromSocket()
{
    const World* world = World::get();
    // Looked up anew by id on each update, so the node holds no pointer that could outlive the
    // entity. Without a world, or with an entity that is not an EntityClient, this ends as null
    // and the node keeps its last transform.
    const auto* entity = world != nullptr ? dynamic_cast<const EntityClient*>(world->getEntity(m_nEntityId)) : nullptr;
    if (entity == nullptr)
        return;
    const ZEPH::Vector3 position = entity->getSocketPosition(m_strSocketName);
    const ZEPH::Quaternion orientation = entity->getSocketRotation(m_strSocketName);
    setPosition(position);
    setWorldQuaternion(orientation);
}
}
