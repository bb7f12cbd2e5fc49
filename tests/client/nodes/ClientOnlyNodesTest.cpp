// The client-only nodes without drawing: their live lists, camera following, the plane's quad
// and their script functions.
#include "client/nodes/CameraNode.h"
#include "client/nodes/EntitySocketNode.h"
#include "client/nodes/PlaneNode.h"
#include "client/linerender/bindings/MaterialScriptRef.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/ScriptBounds.h"
#include "logic/instance/Instance.h"
#include "tests/support/LuaEval.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/instance/ScriptMadeInstanceChecks.h"
#include "tests/logic/movable/MovableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using MovableTest::NearVector;
using QUADRON::CameraNode;
using QUADRON::EntitySocketNode;
using QUADRON::PlaneNode;

// The nodes' own Create calls, as a script makes them.
constexpr const char* ScriptCreates[] = {"PlaneNode.Create(nil)", "CameraNode.Create('main', {})",
                                         "EntitySocketNode.Create(7, 'b_hand')"};

// Nodes that live in the client alone, each class with its own static list of the nodes now in a
// scene. The tests send the scene notifications by hand: 1 puts a node into its list and 2 takes
// it out. A node's liveIndex is its slot in that list, or -1 outside it.
class ClientOnlyNodes : public MovableTest::MovableFixture
{
protected:
    // The log capture comes first so that messages from registration onwards can be counted. The
    // classes are registered before the base fixture is set up, and the camera manager is there
    // before any test makes a camera.
    void SetUp() override
    {
        LogCapture::install();
        PlaneNode::registerClass();
        EntitySocketNode::registerClass();
        CameraNode::registerClass();
        MovableFixture::SetUp();
        ZEPH::Singleton<ZEPH::CameraManager>::create();
    }
    // The reverse of SetUp: the base fixture cleans up first, while the camera manager still
    // exists.
    void TearDown() override
    {
        MovableFixture::TearDown();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    // Makes a camera with its pose already updated. A test that moves the camera later has to call
    // update itself before the nodes follow it.
    ZEPH::Camera* camera(const char* name, const ZEPH::Vector3& position, const ZEPH::Vector3& direction)
    {
        ZEPH::Camera* made = ZEPH::CameraManager::Instance()->createCamera(name, 0, true);
        made->setPosition(position);
        made->setDirection(direction);
        made->update();
        return made;
    }
    // A camera node that is already listed, and so followed by updateAll. The camera is looked up
    // by name during the update, so the name need not exist yet.
    CameraNode* cameraNode(const char* cameraName, const ZEPH::Vector3& offset = ZEPH::Vector3(0.0f, 0.0f, 0.0f))
    {
        CameraNode* node = make<CameraNode>(cameraName, offset);
        node->notification(1, false);
        return node;
    }
    std::string run(const std::string& code)
    {
        const int status = luaL_dostring(L, code.c_str());
        // The message is copied into a string before the stack is cleared, since Lua may free its
        // own text once it is off the stack.
        std::string error = status == LUA_OK ? "" : lua_tostring(L, -1);
        lua_settop(L, 0);
        return error;
    }
    // The instance a script global holds, taken into the fixture's care.
    template <typename T>
    T* global(const char* name)
    {
        lua_getglobal(L, name);
        // Gives null when the global holds no instance or one of another class, so the tests check
        // the pointer before using it. Only a found instance is noted for deletion, by its runtime
        // id.
        auto* instance = dynamic_cast<T*>(LUA_REGISTER::findInstance(L, -1));
        lua_pop(L, 1);
        if (instance != nullptr)
            owned.push_back(instance->getRuntimeID());
        return instance;
    }
};

// The three lists share one code; each class keeps its own list, checked here one by one.
template <typename Node>
void expectSwapRemoval(const std::vector<Node*>& made)
{
    // A reference to the live list, not a copy, so the sizes and slots below change with each
    // removal.
    const auto& nodes = Node::list().nodes();
    ASSERT_EQ(nodes.size(), 3u);
    // With slots 0, 1, 2 taken, removing slot 1 moves the node of slot 2 into it and shortens the
    // list to two. The moved node's liveIndex must become 1, or its own removal would later take
    // out the wrong slot.
    made[1]->notification(2, true);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1], made[2]);
    EXPECT_EQ(made[2]->liveIndex, 1);
    EXPECT_EQ(made[1]->liveIndex, -1);
    // The moved node leaves from its new place and the first stays where it was.
    made[2]->notification(2, true);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0], made[0]);
    EXPECT_EQ(made[0]->liveIndex, 0);
    made[0]->notification(2, true);
    EXPECT_TRUE(nodes.empty());
}
}

TEST_F(ClientOnlyNodes, RemovalFromTheMiddleMovesTheLastNodeIntoItsSlot)
{
    std::vector<PlaneNode*> planes;
    std::vector<EntitySocketNode*> sockets;
    std::vector<CameraNode*> cameras;
    for (int i = 0; i < 3; ++i)
    {
        // The three kinds enter in turn, so a list shared between the classes would hold nine
        // nodes and fail the first size check.
        planes.push_back(make<PlaneNode>());
        planes.back()->notification(1, false);
        sockets.push_back(make<EntitySocketNode>(i, "hand"));
        sockets.back()->notification(1, false);
        cameras.push_back(cameraNode("none"));
    }
    expectSwapRemoval(planes);
    expectSwapRemoval(sockets);
    expectSwapRemoval(cameras);
}

TEST_F(ClientOnlyNodes, ABudgetedWalkServesTheLongestWaitingNodesFirst)
{
    std::vector<CameraNode*> nodes;
    // Two nodes share the longest wait, so the test must not depend on which of them comes first.
    for (std::int32_t waited : {3, 7, 0, 7})
    {
        nodes.push_back(cameraNode("none"));
        nodes.back()->waitCount = waited;
    }
    // Sorting works on a copy; reordering the live list itself would leave each liveIndex pointing
    // at the wrong slot.
    auto sorted = CameraNode::list().nodes();
    std::sort(sorted.begin(), sorted.end(), &CameraNode::compareWaitCount);
    EXPECT_EQ(sorted[0]->waitCount, 7);
    EXPECT_EQ(sorted[1]->waitCount, 7);
    EXPECT_EQ(sorted[3]->waitCount, 0);

    std::vector<CameraNode*> updated;
    // A budget of 2 serves the two nodes that waited 7 and sets their counts to 0. The two passed
    // over wait one turn longer: 3 becomes 4 and 0 becomes 1.
    CameraNode::forEachListedWithin(2, [&](CameraNode& node) { updated.push_back(&node); });
    EXPECT_EQ(updated.size(), 2u);
    EXPECT_TRUE(std::count(updated.begin(), updated.end(), nodes[1]) == 1 &&
                std::count(updated.begin(), updated.end(), nodes[3]) == 1);
    EXPECT_EQ(nodes[1]->waitCount, 0);
    EXPECT_EQ(nodes[3]->waitCount, 0);
    EXPECT_EQ(nodes[0]->waitCount, 4);
    EXPECT_EQ(nodes[2]->waitCount, 1);
    // Next frame the node that waited longest comes first.
    updated.clear();
    // The counts are now 4, 0, 1, 0, so a budget of one goes to the first node.
    CameraNode::forEachListedWithin(1, [&](CameraNode& node) { updated.push_back(&node); });
    EXPECT_EQ(updated, std::vector<CameraNode*>{nodes[0]});
}

TEST_F(ClientOnlyNodes, ACameraNodeTakesTheTurnedOffsetAndTheCamerasOrientation)
{
    // Looking down -x: the default -z view turned +90 degrees about y.
    ZEPH::Camera* view = camera("side", ZEPH::Vector3(2.0f, 3.0f, 4.0f), ZEPH::Vector3(-1.0f, 0.0f, 0.0f));
    const ZEPH::Quaternion turned = view->getOrientation();
    // The half angle of a 90 degree turn is 45 degrees, whose sine and cosine are both the square
    // root of 0.5. Absolute values are compared because a quaternion and its negative are the same
    // rotation.
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(std::fabs(turned.w), half, 1e-5f);
    EXPECT_NEAR(std::fabs(turned.y), half, 1e-5f);
    CameraNode* node = cameraNode("side", ZEPH::Vector3(0.0f, 0.0f, 1.0f));
    CameraNode* never = make<CameraNode>("side", ZEPH::Vector3(0.0f, 0.0f, 1.0f));
    CameraNode::updateAll(0.016f);
    // The offset is given in the camera's own axes. Turned +90 degrees about y, (0, 0, 1) becomes
    // (1, 0, 0), and added to the camera at (2, 3, 4) it gives (3, 3, 4).
    EXPECT_THAT(node->getPosition(), NearVector(ZEPH::Vector3(3.0f, 3.0f, 4.0f)));
    const ZEPH::Quaternion q = node->getWorldQuaternion();
    // For unit quaternions a dot product of 1 or -1 means the same orientation, hence the absolute
    // value.
    EXPECT_NEAR(std::fabs(q.dot(turned)), 1.0f, 1e-5f);
    // Created but never in a scene: it does not move.
    EXPECT_THAT(never->getPosition(), NearVector(ZEPH::Vector3(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(never->liveIndex, -1);
    // Every frame follows the camera again.
    view->setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    view->update();
    CameraNode::updateAll(0.016f);
    // The same turned offset from a camera now at the origin. The sum starts from the camera's
    // place each time, so nothing builds up from the frame before.
    EXPECT_THAT(node->getPosition(), NearVector(ZEPH::Vector3(1.0f, 0.0f, 0.0f)));
    node->notification(2, true);
}

TEST_F(ClientOnlyNodes, ANodeWithoutItsCameraLeavesTheListAndTheOthersStillFollow)
{
    camera("a", ZEPH::Vector3(1.0f, 0.0f, 0.0f), ZEPH::Vector3(0.0f, 0.0f, -1.0f));
    camera("b", ZEPH::Vector3(0.0f, 5.0f, 0.0f), ZEPH::Vector3(0.0f, 0.0f, -1.0f));
    // The node without a camera is listed first on purpose. When it drops out during the walk, the
    // last node moves into slot 0, and the walk must still reach that node in the same update.
    CameraNode* lost = cameraNode("missing");
    CameraNode* first = cameraNode("a");
    CameraNode* second = cameraNode("b");
    CameraNode::updateAll(0.016f);
    EXPECT_EQ(lost->liveIndex, -1);
    EXPECT_THAT(first->getPosition(), NearVector(ZEPH::Vector3(1.0f, 0.0f, 0.0f)));
    EXPECT_THAT(second->getPosition(), NearVector(ZEPH::Vector3(0.0f, 5.0f, 0.0f)));
    ASSERT_EQ(CameraNode::list().nodes().size(), 2u);
    // Each node is looked up through its own liveIndex, so the test holds whatever order the
    // removal left behind.
    EXPECT_EQ(CameraNode::list().nodes()[first->liveIndex], first);
    EXPECT_EQ(CameraNode::list().nodes()[second->liveIndex], second);
    // Leaving its scene after losing its camera changes nothing in the list.
    lost->notification(2, true);
    // The node's index is already -1, so the leave notification has no slot to clear and must not
    // touch those of the others.
    ASSERT_EQ(CameraNode::list().nodes().size(), 2u);
    EXPECT_EQ(CameraNode::list().nodes()[first->liveIndex], first);
    EXPECT_EQ(CameraNode::list().nodes()[second->liveIndex], second);
    first->notification(2, true);
    second->notification(2, true);
}

TEST_F(ClientOnlyNodes, APlaneIsBuiltAtItsLocalPlaceOnItsFirstFrameAndNeverAgain)
{
    auto* material = new ZEPH::Material("PlaneNodeTest");
    material->addRef();
    PlaneNode* plane = PlaneNode::create(material);
    owned.push_back(plane->getRuntimeID());
    // The test gives up its own count as soon as the plane has been made with the material.
    material->release();
    // Moved, scaled and turned before it enters the scene: the first frame takes all three.
    plane->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    plane->setScale(ZEPH::Vector3(2.0f, 0.5f, 1.0f));
    plane->setRotation(ZEPH::Vector3(1.0f, 4.0f, 0.0f));
    plane->setColor(ZEPH::Color(1.0f, 0.5f, 0.0f, 2.0f));
    plane->notification(1, false);
    // The quad is built by the first render tick after the plane enters the scene, not by create
    // or by the setters.
    PlaneNode::RenderTick(0.0f);
    const auto& vertices = plane->getRenderer()->getVertices();
    ASSERT_EQ(vertices.size(), 4u);
    // The half width 0.5 x 2 x 1, the half height 0.5 x 0.5 x 4.
    struct Corner
    {
        float x, y, u, v;
    };
    // The plane's centre is (1, 2, 3). The x and y given to setRotation enter as size factors, as
    // the sums above show, so both halves come to 1 and the corners lie at x 0 and 2 and y 1 and
    // 3, all at z 3. They start at the lower left, and v runs from 1 at the bottom to 0 at the
    // top.
    const Corner corners[] = {{0.0f, 1.0f, 0.0f, 1.0f}, {2.0f, 1.0f, 1.0f, 1.0f}, {2.0f, 3.0f, 1.0f, 0.0f},
                              {0.0f, 3.0f, 0.0f, 0.0f}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(vertices[i].position[0], corners[i].x, 1e-4f);
        EXPECT_NEAR(vertices[i].position[1], corners[i].y, 1e-4f);
        EXPECT_NEAR(vertices[i].position[2], 3.0f, 1e-4f);
        EXPECT_EQ(vertices[i].uv[0], corners[i].u);
        EXPECT_EQ(vertices[i].uv[1], corners[i].v);
        EXPECT_EQ(vertices[i].color[0], 255);
        // Half of 255 is 127.5, which is rounded up to 128.
        EXPECT_EQ(vertices[i].color[1], 128);
        EXPECT_EQ(vertices[i].color[2], 0);
        // An alpha of 2 is held at 255; without the limit it would not fit the byte.
        EXPECT_EQ(vertices[i].color[3], 255);
    }
    plane->setPosition(ZEPH::Vector3(10.0f, 10.0f, 10.0f));
    PlaneNode::RenderTick(0.0f);
    // The first corner stays at x 0 although the plane has moved to 10, so the vertices are kept
    // as first built.
    EXPECT_NEAR(plane->getRenderer()->getVertices()[0].position[0], 0.0f, 1e-4f);
    plane->notification(2, true);
}

TEST_F(ClientOnlyNodes, CreationByClassNameGivesAPlainPlaneAndNoSocketNode)
{
    auto* plane = dynamic_cast<PlaneNode*>(QUADRON::Instance::createInstance("PlaneNode"));
    ASSERT_NE(plane, nullptr);
    owned.push_back(plane->getRuntimeID());
    // Made by class name, the plane has no renderer at all. The notifications and the render tick
    // that follow must get by without one while the plane is listed.
    EXPECT_EQ(plane->getRenderer(), nullptr);
    plane->notification(1, false);
    PlaneNode::RenderTick(0.0f);
    plane->notification(2, true);
    // The other two classes cannot be made from a class name alone, so the call logs the reason
    // and returns null.
    EXPECT_EQ(QUADRON::Instance::createInstance("EntitySocketNode"), nullptr);
    EXPECT_EQ(QUADRON::Instance::createInstance("CameraNode"), nullptr);
    EXPECT_GE(LogCapture::countContainingInProcess(
                  "Instance class 'EntitySocketNode' is bound with creatable(true) but it's not constructible"),
              1u);
}

TEST_F(ClientOnlyNodes, ScriptsCreateTheNodesWithTheirArguments)
{
    ZEPH::Ref<ZEPH::Material> material(new ZEPH::Material("PlaneNodeScript"));
    LUA_REGISTER::pushAutoRefProxy(L, material.get());
    lua_setglobal(L, "material");
    // One script covers the good arguments and the odd ones. An unusable value falls back to a
    // default instead of raising an error, so the whole script has to run through.
    ASSERT_EQ(run("plane = PlaneNode.Create(material) bare = PlaneNode.Create(nil)"
                  " socket = EntitySocketNode.Create(7, 'b_hand') odd = EntitySocketNode.Create('x', 3)"
                  " cam = CameraNode.Create('main', {x = 1, y = '2', z = 'z'}) numbered = CameraNode.Create(5, 3)"
                  " unnamed = CameraNode.Create({})"),
              "");
    PlaneNode* plane = global<PlaneNode>("plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->getRenderer()->getMaterial(), material.get());
    // Creation by a script does not put the plane into a scene, so it is not in the live list yet.
    EXPECT_EQ(plane->liveIndex, -1);
    PlaneNode* bare = global<PlaneNode>("bare");
    ASSERT_NE(bare, nullptr);
    // With nil for the material the plane still gets a renderer, unlike one made by class name.
    EXPECT_EQ(bare->getRenderer()->getMaterial(), nullptr);
    EntitySocketNode* socket = global<EntitySocketNode>("socket");
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->getEntityId(), 7);
    EXPECT_EQ(socket->getSocketName(), "b_hand");
    EntitySocketNode* odd = global<EntitySocketNode>("odd");
    ASSERT_NE(odd, nullptr);
    // 'x' is no number, so the entity id becomes 0, and the number 3 is not taken as a socket
    // name, which stays empty.
    EXPECT_EQ(odd->getEntityId(), 0);
    EXPECT_EQ(odd->getSocketName(), "");
    CameraNode* cam = global<CameraNode>("cam");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->getCameraName(), "main");
    // The text '2' counts as the number 2, while 'z' cannot be converted and leaves 0.
    EXPECT_THAT(cam->getOffset(), NearVector(ZEPH::Vector3(1.0f, 2.0f, 0.0f)));
    CameraNode* numbered = global<CameraNode>("numbered");
    ASSERT_NE(numbered, nullptr);
    // A camera name does take a number, as the text "5", unlike the socket name above. The second
    // argument, 3, is no table, so the offset stays zero.
    EXPECT_EQ(numbered->getCameraName(), "5");
    EXPECT_THAT(numbered->getOffset(), NearVector(ZEPH::Vector3(0.0f, 0.0f, 0.0f)));
    CameraNode* unnamed = global<CameraNode>("unnamed");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->getCameraName(), "");

    // A plain proxy holds no count of the material; a number is no object at all.
    LUA_REGISTER::pushPtrProxy(L, material.get());
    lua_setglobal(L, "uncounted");
    // The call wants a counted reference, so the plain proxy is refused even though it points to
    // the same material.
    EXPECT_NE(run("PlaneNode.Create(uncounted)").find("ProxyDataToCpp error: need to be ZEPH::Ref"), std::string::npos);
    EXPECT_NE(run("PlaneNode.Create(5)").find("\n no class at first argument. (forgot ':' expression ?)"),
              std::string::npos);
    // Leaving the argument out is an error, whereas an explicit nil is accepted.
    EXPECT_NE(run("PlaneNode.Create()").find("no class at first argument"), std::string::npos);
}

// Nodes a script creates are charged to its state, as instances, until they are deleted.
TEST_F(ClientOnlyNodes, NodesAScriptCreatesAreChargedToItsState)
{
    // Each class has its own Create function, so the charge is checked for each of the three.
    for (const char* create : ScriptCreates)
        InstanceTest::expectScriptMadeInstancesCharged(L, sceneManager, create);
}

// A node the script does not get, its writer failing as one out of the state's memory does, is
// deleted with the refusal: nothing stays charged to the state, nor is left for the game's end.
TEST_F(ClientOnlyNodes, ANodeTheScriptDoesNotGetIsDeletedWithTheRefusal)
{
    for (const char* create : ScriptCreates)
        InstanceTest::expectUnpushedInstanceDeleted(L, world.get(), create);
}
