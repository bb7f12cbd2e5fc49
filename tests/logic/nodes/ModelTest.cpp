/*
 * Tests how a model gathers its children into boxes, scales and moves them along, and stores its
 * batch type. Most expectations come from child nodes whose boxes, positions or sweep answers the
 * test chooses, so the model's own part in the result can be worked out by hand. Script checks go
 * through a helper that turns a chunk's outcome into text.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/nodes/Folder.h"
#include "logic/nodes/Model.h"
#include "tests/logic/movable/MovableTestSupport.h"

#include <gtest/gtest.h>

using MovableTest::NearVector;
using MovableTest::TestNode;
using QUADRON::Model;
using V3 = ZEPH::Vector3;

namespace
{
// A node whose own world box is whatever the test sets, flat ones included.
class BoxNode : public TestNode
{
public:
    // Copies the chosen box unchanged, so the node's position and scale have no say in it.
    void recalculateAABB() override { m_aabb = box; }
    ZEPH::Box box;
};

class ModelTest : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        // Before the fixture's script state exists, so its set-up opens the class "Model".
        Model::registerClass();
        QUADRON::Folder::registerClass();
        MovableFixture::SetUp();
    }

    BoxNode* boxChild(Model* model, const V3& min, const V3& max)
    {
        auto* child = make<BoxNode>();
        child->box = ZEPH::Box(min, max);
        // Writing the box field marks nothing as out of date, so this is done by hand before the
        // child joins the model.
        child->markAncestorsBoundsDirty();
        child->setParent(model);
        return child;
    }

    // Returns "ok" or the Lua error text, so a failed comparison prints the reason. The message is
    // popped, which leaves the stack as it was.
    std::string run(const char* chunk)
    {
        if (luaL_dostring(L, chunk) == LUA_OK)
            return "ok";
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }
};
}

TEST_F(ModelTest, IsCreatedByNameWithItsBatchType)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("Model");
    ASSERT_NE(made, nullptr);
    owned.push_back(made->getRuntimeID());
    Model* model = Model::castToModel(made);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getScriptName(), "Model");
    EXPECT_TRUE(model->isA("MovableNode"));
    EXPECT_TRUE(model->canAutoBatch());
    // A new model holds Static although the declared default text is None, so the two must not be
    // assumed equal.
    EXPECT_EQ(model->getBatchType(), ZEPH::BatchType::Static);
    // All zeros, not the identity rotation, as long as no child has been added.
    EXPECT_EQ(model->getBaseRotation(), ZEPH::Quaternion(0, 0, 0, 0));
    const QUADRON::InstanceProperty* declared = ClassDB::getClassProperty("Model", "batchType");
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(declared->getTypeName(), "BatchType");
    EXPECT_EQ(declared->getDefaultText(), "None");
    struct Case
    {
        const char* text;
        ZEPH::BatchType stored;
    };
    for (const Case& c : {Case{"Dynamic", ZEPH::BatchType::Dynamic}, Case{"Static", ZEPH::BatchType::Static},
                          Case{"whatever", ZEPH::BatchType::None}})
    {
        model->setProperty("batchType", c.text);
        EXPECT_EQ(model->getBatchType(), c.stored) << c.text;
    }
}

TEST_F(ModelTest, WorldBoxUnitesTheChildrenAndGrowsAFlatOne)
{
    Model* empty = make<Model>();
    EXPECT_EQ(empty->getWorldAABB(false), ZEPH::Box(V3(0, 0, 0), V3(1, 1, 1)));
    EXPECT_EQ(empty->getOriginSize(), V3(1, 1, 1));

    Model* flat = make<Model>();
    boxChild(flat, V3(0, 5, 0), V3(2, 5, 2));
    // The child has no height, so the box grows by 0.1 on every side and not just in y: y 5
    // becomes 4.9 to 5.1, x 0 to 2 becomes -0.1 to 2.1.
    const ZEPH::Box grown = flat->getWorldAABB(true);
    EXPECT_THAT(grown.vMin, NearVector(V3(-0.1f, 4.9f, -0.1f)));
    EXPECT_THAT(grown.vMax, NearVector(V3(2.1f, 5.1f, 2.1f)));

    Model* two = make<Model>();
    boxChild(two, V3(0, 0, 0), V3(1, 1, 1));
    boxChild(two, V3(2, 2, 2), V3(3, 3, 3));
    EXPECT_EQ(two->getWorldAABB(false), ZEPH::Box(V3(0, 0, 0), V3(3, 3, 3)));
}

TEST_F(ModelTest, ScaleSettersScaleUniformlyAndCarryDrivenChildren)
{
    Model* model = make<Model>();
    model->setScale(V3(1, 3, 1));
    // Y is already 3, so nothing happens; otherwise the scale would become (3, 3, 3). Setting x to
    // 2 does change its axis and writes 2 to all three, rather than keeping the 1:3:1 proportions.
    // A scale of 0 is ignored.
    model->setScaleY(3);
    EXPECT_EQ(model->getScale(), V3(1, 3, 1));
    model->setScaleX(2);
    EXPECT_THAT(model->getScale(), NearVector(V3(2, 2, 2)));
    model->setScaleZ(0);
    EXPECT_THAT(model->getScale(), NearVector(V3(2, 2, 2)));

    Model* parent = make<Model>();
    TestNode* driven = nodeAt("driven", V3(1, 0, 0), parent);
    TestNode* left = nodeAt("left", V3(0, 0, 1), parent);
    // A child not driven by its parent keeps its world position and scale, while the driven one
    // moves from x 1 to x 2 and doubles in size.
    left->setDrivedByParent(false);
    parent->setScaleX(2);
    EXPECT_THAT(driven->getPosition(), NearVector(V3(2, 0, 0)));
    EXPECT_THAT(driven->getScale(), NearVector(V3(2, 2, 2)));
    EXPECT_THAT(left->getPosition(), NearVector(V3(0, 0, 1)));
    EXPECT_THAT(left->getScale(), NearVector(V3(1, 1, 1)));
}

TEST_F(ModelTest, MovesIgnoreTinyDisplacementsAndPassThroughObstacles)
{
    Model* model = make<Model>();
    TestNode* child = nodeAt("child", V3(5, 0, 0), model);
    // A child that would stop any test-driven move: the model asks none.
    child->sweepAnswer.collided = true;
    child->sweepAnswer.moveRatio = 0.0f;
    model->move(V3(0, 0, 0));
    model->move(V3(0.00001f, 0, 0));
    EXPECT_EQ(model->getPosition(), V3(0, 0, 0));
    model->move(V3(0, 2, 0));
    EXPECT_THAT(model->getPosition(), NearVector(V3(0, 2, 0)));
    EXPECT_THAT(child->getPosition(), NearVector(V3(5, 2, 0)));
    // The child's answer of ratio 0 would hold the model at x 0 if it were asked; the full 3 units
    // are covered.
    model->moveUntilCollide(V3(3, 0, 0));
    EXPECT_THAT(model->getPosition(), NearVector(V3(3, 2, 0)));
    const QUADRON::SweepResult free = model->sweep(V3(10, 0, 0), V3(0, 0, 0));
    EXPECT_FALSE(free.collided);
    EXPECT_EQ(free.moveRatio, 1.0f);
}

TEST_F(ModelTest, OrientedBoxEnclosesMovableDescendantsTurnedByTheFirstChild)
{
    Model* lonely = make<Model>();
    // A folder has no box to add, so the model counts as having nothing to enclose and returns
    // zeros, axes included.
    make<QUADRON::Folder>()->setParent(lonely);
    const ZEPH::OrientedBox none = lonely->getWorldOBB();
    EXPECT_EQ(none.centre, V3(0, 0, 0));
    EXPECT_EQ(none.halfExtents, V3(0, 0, 0));
    EXPECT_EQ(none.axes, ZEPH::Matrix3::ZERO);

    Model* model = make<Model>();
    model->setRotation(V3(0, 90, 0));
    TestNode* first = node("first");
    first->setRotation(V3(0, 90, 0));
    first->setPosition(V3(2, 0, 0));
    first->setParent(model);
    const ZEPH::Quaternion base = model->getBaseRotation();
    // The base is the first child's rotation relative to the model. Both are turned 90 degrees, so
    // it is the identity; the world rotation would give w of about 0.707. The absolute value is
    // taken because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(base.w), 1.0f, 1e-5f);
    // A grandchild under a folder still counts.
    QUADRON::Folder* folder = make<QUADRON::Folder>();
    folder->setParent(model);
    TestNode* deep = node("deep");
    deep->setRotation(V3(0, 90, 0));
    deep->setPosition(V3(-2, 0, 0));
    deep->setParent(folder);
    // The nodes sit at x 2 and -2, so the centre is 0 and the reach along world x is 2 + 0.5 =
    // 2.5. Turning 90 degrees about y takes the local z axis onto world x, which puts the 2.5 in
    // the third slot.
    const ZEPH::OrientedBox box = model->getWorldOBB();
    EXPECT_THAT(box.centre, NearVector(V3(0, 0, 0)));
    // Along the model's turned x axis (world -z or +z) the two unit nodes are 4 apart.
    EXPECT_THAT(box.halfExtents, NearVector(V3(0.5f, 0.5f, 2.5f)));
    const ZEPH::Matrix3 turned(model->getWorldQuaternion());
    // The box keeps its axes as rows, whereas a rotation matrix has them as columns, hence row j
    // against column j.
    for (int j = 0; j < 3; ++j)
        EXPECT_THAT(box.axes.getRow(j), NearVector(turned.getColumn(j))) << j;
}

TEST_F(ModelTest, ScriptsScaleTheModel)
{
    Model* model = make<Model>();
    LUA_REGISTER::pushInstance(L, model);
    lua_setglobal(L, "model");
    ASSERT_EQ(run("model:setScaleZ(3)"), "ok");
    EXPECT_THAT(model->getScale(), NearVector(V3(3, 3, 3)));
    // Text that is no number raises no script error and leaves the scale as it was.
    ASSERT_EQ(run("model:setScaleX('none')"), "ok");
    EXPECT_THAT(model->getScale(), NearVector(V3(3, 3, 3)));
}
