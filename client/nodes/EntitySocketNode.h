#pragma once

#include "client/twin/LiveNodeList.h"
#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/BodilessNode.h"

#include <cstdint>

struct lua_State;

namespace QUADRON
{
// An invisible node that sticks to a named socket of an entity's actor: every frame it copies
// the socket's world position and orientation, so what hangs under it follows the socket. While
// the entity is gone it stays where it was. Not creatable by class name. Main thread only.
class EntitySocketNode : public BodilessNode
{
public:
    using List = ClientTwin::LiveNodeList<EntitySocketNode>;

    EntitySocketNode(std::int32_t entityId, const ZEPH::String& socketName);
    ~EntitySocketNode() override;

    // Declares "EntitySocketNode" (after MovableNode) and its script class with "Create" once;
    // it has no creator.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // Script: EntitySocketNode.Create(entity id, socket name).
    static int luaCreate(lua_State* L);

    void notification(std::int32_t code, bool reversed) override;

    // Every listed node follows its socket, in list order; the time is not used.
    static void RenderTick(float frameTime);
    void updateFromSocket();

    static List& list();
    std::int32_t getEntityId() const { return m_nEntityId; }
    const ZEPH::String& getSocketName() const { return m_strSocketName; }

    std::int32_t liveIndex = -1;

private:
    void handleNotification(std::int32_t code);

    std::int32_t m_nEntityId;
    ZEPH::String m_strSocketName;
};
}
