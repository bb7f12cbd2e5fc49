/*
 * Drives a movable node from Lua chunks and checks the result on both sides. A test publishes
 * nodes as globals, executes a chunk with run, which gives "ok" or the error text, then reads back
 * through the C++ getters or by turning a Lua expression into text with eval. Refused arguments
 * must leave the node as it was without raising a script error, so those chunks are still expected
 * to give "ok".
 */
#include "MovableTestSupport.h"

#include "engine/script/LuaValue.h"

using MovableTest::TestNode;
using ZEPH::Vector3;

namespace
{
class MovableNodeScript : public MovableTest::MovableFixture
{
protected:
    // Publishes the node as a global object of its script class.
    void publish(const char* global, QUADRON::MovableNode* node)
    {
        LUA_REGISTER::LuaValue<QUADRON::MovableNode*>::push(L, node);
        lua_setglobal(L, global);
    }

    // Publishes the instance's script object, as the instance tree hands it to scripts.
    void publishInstance(const char* global, QUADRON::Instance* instance)
    {
        LUA_REGISTER::pushInstance(L, instance);
        lua_setglobal(L, global);
    }

    std::string run(const char* chunk)
    {
        if (luaL_dostring(L, chunk) != LUA_OK)
        {
            // Copied before the pop, since Lua may free the string once it is off the stack.
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return "ok";
    }
};
}

TEST_F(MovableNodeScript, ScriptsPlaceAndReadTheNode)
{
    TestNode* n = node();
    publish("node", n);
    ASSERT_EQ(run("node:setPosition({x = 1, y = 2, z = 3}); node:setWorldScale({x = 2, y = 2, z = 2})"), "ok");
    EXPECT_EQ(n->getPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(eval("node:getWorldPosition().y"), "2.0");
    EXPECT_EQ(eval("node:getScale().x"), "2.0");
    EXPECT_EQ(eval("node:curBlockPos().z"), "3");
    // Vector3 is made a table first, because two nils would also compare equal.
    ASSERT_EQ(run("Vector3 = {}"), "ok");
    EXPECT_EQ(eval("getmetatable(node:curBlockPos()) == Vector3"), "true");
    // Entry 2 is the minimum and entry 3 the maximum: at (1, 2, 3) with scale 2, x starts at 1 - 1
    // and z ends at 3 + 1.
    EXPECT_EQ(eval("node:getWorldAABB(false)[2].x"), "0.0");
    EXPECT_EQ(eval("node:getWorldAABB(true)[3].z"), "4.0");
    ASSERT_EQ(run("node:setDrivedByParent(false); node:setSelectable(false)"), "ok");
    EXPECT_FALSE(n->canDrivedByParent());
    EXPECT_FALSE(n->getSelectable());
    EXPECT_EQ(eval("node:getTestMoveResult({x = 1}).moveRatio"), "1.0");
}

TEST_F(MovableNodeScript, LerpTakesTheNodesScriptsHold)
{
    TestNode* from = nodeAt("from", Vector3(0, 0, 0));
    TestNode* to = nodeAt("to", Vector3(10, 0, 0));
    TestNode* n = node();
    // One end is given as the instance's script object and the other as a node value, since lerp
    // has to accept both.
    publishInstance("from", from);
    publish("to", to);
    publish("node", n);
    ASSERT_EQ(run("node:lerp(from, to, 0.25)"), "ok");
    EXPECT_EQ(n->getPosition(), Vector3(2.5f, 0, 0));
    // Anything else than a node moves nothing.
    ASSERT_EQ(run("node:lerp(from, 5, 0.5)"), "ok");
    EXPECT_EQ(n->getPosition(), Vector3(2.5f, 0, 0));
}

TEST_F(MovableNodeScript, ALocalScaleWithNoPositiveFactorIsRefused)
{
    TestNode* parent = nodeAt("parent", Vector3(10, 0, 0));
    TestNode* child = node("child");
    child->setParent(parent);
    child->setLocalPosition(Vector3(1, 0, 0));
    publish("child", child);
    ASSERT_EQ(run("child:setLocalScale({x = 2, y = 2, z = 2})"), "ok");
    // Zero, negative, NaN (0/0) and infinite factors. One bad component refuses the whole vector,
    // so the scale stays 2.
    for (const char* scale : {"{x = 0, y = 1, z = 1}", "{x = -1, y = 1, z = 1}", "{x = 1, y = 1, z = -0.5}",
                              "{x = 1, y = 0/0, z = 1}", "{x = 1, y = math.huge, z = 1}"})
    {
        SCOPED_TRACE(scale);
        ASSERT_EQ(run(("child:setLocalScale(" + std::string(scale) + ")").c_str()), "ok");
        EXPECT_THAT(child->getScale(), MovableTest::NearVector(Vector3(2, 2, 2)));
        EXPECT_THAT(child->getRotation(), MovableTest::NearVector(Vector3(0, 0, 0)));
    }
    // The child still turns with its parent.
    parent->setRotation(Vector3(0, 90, 0));
    // The offset (1, 0, 0) turns to (0, 0, -1) about the parent at x 10.
    EXPECT_THAT(child->getPosition(), MovableTest::NearVector(Vector3(10, 0, -1)));
}
