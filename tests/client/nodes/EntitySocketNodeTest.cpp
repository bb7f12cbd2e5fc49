// An entity socket node over an entity twin of the world whose recorded actor walks.
#include "client/nodes/EntitySocketNode.h"
#include "engine/scene/SceneNode.h"
#include "tests/client/entity/EntityClientTestSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace EntityClientTest;
using QUADRON::EntitySocketNode;

class EntitySocketNodeTest : public EntityWorldFixture
{
protected:
    // The nodes are raw pointers that follow() allocates, so this is where they are freed. They go
    // before the base teardown, while the fixture's world is still up.
    void TearDown() override
    {
        for (EntitySocketNode* node : nodes)
        {
            node->notification(2, true);
            node->markRemoved();
            delete node;
        }
        EntityWorldFixture::TearDown();
    }
    // Registers the node for TearDown and notifies it at once, so a test gets a node that the next
    // RenderTick already moves.
    EntitySocketNode* follow(std::int32_t entityId, const char* socket)
    {
        nodes.push_back(new EntitySocketNode(entityId, socket));
        nodes.back()->notification(1, false);
        return nodes.back();
    }
    std::vector<EntitySocketNode*> nodes;
};
}

TEST_F(EntitySocketNodeTest, TheNodeFollowsAWalkingSocketAndStaysOnceTheEntityIsGone)
{
    QUADRON::EntityClient* entity = make();
    ASSERT_NE(entity->m_actor, nullptr);
    ZEPH::SceneNode* socket = entity->m_actor->GetSceneNode();
    ASSERT_NE(socket, nullptr);
    EntitySocketNode* node = follow(entity->getObjID(), "BuSuiFu");
    EntitySocketNode* unknown = follow(entity->getObjID(), "no_such_bone");
    // Starts away from the origin, so the zero position expected after the first tick must have
    // been written by that tick.
    unknown->setPosition(ZEPH::Vector3(4.0f, 4.0f, 4.0f));
    const ZEPH::Quaternion turn = ZEPH::Quaternion::fromAxisAngle(ZEPH::Vector3(0.0f, 1.0f, 0.0f), 0.5f);
    for (int step = 1; step <= 3; ++step)
    {
        SCOPED_TRACE(step);
        const ZEPH::Vector3 at(float(step), 0.5f, -2.0f * float(step));
        socket->setWorldPosition(at);
        socket->setWorldOrientation(turn);
        // The actor's scene node is placed and updated before the tick, so the tick reads this
        // step's place and not the last one's.
        socket->update(true);
        EntitySocketNode::RenderTick(0.016f);
        expectVectorNear(node->getPosition(), at);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::fabs(node->getWorldQuaternion().dot(turn)), 1.0f, 1e-5f);
        // A socket the actor does not have: the origin, no rotation.
        expectVectorNear(unknown->getPosition(), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    }
    // Taken out of the fixture's list first, so that list keeps no pointer to an entity the world
    // has removed.
    made.erase(std::find(made.begin(), made.end(), entity));
    ASSERT_TRUE(world->removeObject(entity));
    EntitySocketNode::RenderTick(0.016f);
    // The place of step 3: x = 3, y = 0.5, z = -2 * 3 = -6.
    expectVectorNear(node->getPosition(), ZEPH::Vector3(3.0f, 0.5f, -6.0f));
}
