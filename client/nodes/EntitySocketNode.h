#pragma once

#include "client/nodes/ListedNode.h"
#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>

struct lua_State;

namespace QUADRON
{
// An invisible node that sticks to a named socket of an entity's actor: every frame it copies
// the socket's world position and orientation, so what hangs under it follows the socket. While
// the entity is gone it stays where it was. Not creatable by class name. Main thread only.
class EntitySocketNode : public ListedNode<EntitySocketNode>
{
public:
    EntitySocketNode(std::int32_t entityId, const ZEPH::String& socketName);
    ~EntitySocketNode() override;

    // Declares "EntitySocketNode" (after MovableNode) and its script class with "Create" once;
    // it has no creator.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // Script: EntitySocketNode.Create(entity id, socket name).
    static int luaCreate(lua_State* L);

    // Every listed node follows its socket, in list order; the time is not used.
    static void RenderTick(float frameTime);
    void updateFromSocket();

    std::int32_t getEntityId() const { return m_nEntityId; }
    const ZEPH::String& getSocketName() const { return m_strSocketName; }

private:
    std::int32_t m_nEntityId;
    ZEPH::String m_strSocketName;
};
}
