/*
 * Follows a decal's changes from its setters to its parent: a setter stores the value, reports the
 * property and queues an update signal, and the parent shape hears of it when the signal is
 * delivered. DeferredSignalQueue holds the signals until a test calls deliver, which lets the
 * tests look at the state before and after. DecalShape counts what arrives. The remaining tests
 * cover the registered properties and the script methods.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/csg/Decal.h"
#include "logic/instance/InstanceReference.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/logic/instance/DeferredSignalQueue.h"
#include "tests/logic/instance/PropertyChangeScene.h"

#include <gtest/gtest.h>

using QUADRON::Decal;
using V3 = ZEPH::Vector3;

namespace
{
// A shape that counts its decal hooks.
class DecalShape : public CSGShapeTest::TestShape
{
public:
    // The hooks of the base class are not called, so a delivered update only moves the counters.
    void onDecalChanged(QUADRON::Instance*) override { ++changed; }
    void onDecalRemoved() override { ++removed; }

    int changed = 0;
    int removed = 0;
};

class DecalTest : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        // The class is registered before the base fixture sets up; the queue is installed after it
        // and from then on holds signals back until deliver.
        Decal::registerClass();
        ShapeFixture::SetUp();
        queue.install();
    }

    DecalShape* addDecalShape()
    {
        auto* shape = make<DecalShape>();
        shape->setNetworkOwner(QUADRON::BasePart::NoOwner);
        shape->setParent(scene->getRoot());
        return shape;
    }


    InstanceTest::DeferredSignalQueue queue;
};

TEST_F(DecalTest, IsCreatedByNameNamedDecalWithItsSevenPropertiesInOrder)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("Decal");
    ASSERT_NE(made, nullptr);
    // This decal does not come from make, so its id is added to the fixture's list by hand.
    owned.push_back(made->getRuntimeID());
    Decal* decal = Decal::castToDecal(made);
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->getName(), "Decal");
    EXPECT_TRUE(decal->isA("Instance"));
    const char* names[] = {"decalOffset", "decalColor", "decalAlpha", "decalSurface",
                           "decalImageType", "decalTiling", "decalTexture"};
    const char* types[] = {"ZEPH::Vector3", "ZEPH::Color", "float", "Surface", "FillStyle", "ZEPH::Vector3",
                           "ZEPH::String"};
    // Inherited properties come first: with n of them, decalOffset has index n and decalTexture n
    // + 6.
    const std::size_t first = ClassDB::getPropertyCount("Instance");
    ASSERT_EQ(ClassDB::getPropertyCount("Decal"), first + std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        const QUADRON::InstanceProperty* property = ClassDB::getClassProperty("Decal", names[i]);
        ASSERT_NE(property, nullptr) << names[i];
        EXPECT_EQ(property->getIndex(), first + i) << names[i];
        EXPECT_EQ(property->getTypeName(), types[i]) << names[i];
    }
    EXPECT_EQ(decal->getProperty("decalSurface"), "4");
    EXPECT_EQ(decal->getProperty("decalTiling"), "x:1 y:1 z:1");
}

TEST_F(DecalTest, OffsetIsPulledIntoTheCubeOnlyWhenAllComponentsLieOnOneSide)
{
    struct Case
    {
        V3 given;
        V3 stored;
    };
    // The first two offsets lie below 0 or above 1 on all three axes and are pulled to the nearest
    // corner. The other two have a component inside the range and are stored untouched, including
    // those outside it.
    const Case cases[] = {
        {V3(-1, -2, -3), V3(0, 0, 0)},
        {V3(2, 3, 4), V3(1, 1, 1)},
        {V3(-0.5f, 2, 0.5f), V3(-0.5f, 2, 0.5f)},
        {V3(1.5f, 1.5f, 0.5f), V3(1.5f, 1.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.given.x << " " << c.given.y << " " << c.given.z);
        Decal* decal = make<Decal>();
        decal->setOffset(c.given);
        EXPECT_EQ(decal->getOffset(), c.stored);
    }
}

TEST_F(DecalTest, AnUnchangedValueReportsAndQueuesNothingButTheTextureAlways)
{
    struct Case
    {
        const char* property;
        std::function<void(Decal&)> setSame;
        bool reported;
    };
    // The first six rows pass the value a new decal already holds and expect silence. The texture
    // row is the one that expects a report and a queued signal.
    const Case cases[] = {
        {"decalOffset", [](Decal& d) { d.setOffset(V3(0, 0, 0)); }, false},
        {"decalColor", [](Decal& d) { d.setColor(ZEPH::Color(1, 1, 1, 1)); }, false},
        {"decalAlpha", [](Decal& d) { d.setAlpha(1.0f); }, false},
        {"decalSurface", [](Decal& d) { d.setSurface(Decal::DefaultSurface); }, false},
        {"decalImageType", [](Decal& d) { d.setImageType(static_cast<QUADRON::ImageType>(0)); }, false},
        {"decalTiling", [](Decal& d) { d.setTiling(V3(1, 1, 1)); }, false},
        {"decalTexture", [](Decal& d) { d.setTexture(""); }, true},
    };
    InstanceTest::PropertyChangeScene changes;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property);
        Decal* decal = make<Decal>();
        decal->setParent(changes.getRoot());
        // Entering the scene causes an update of its own, so it is delivered and the record
        // cleared; what follows comes from the setter alone.
        queue.deliver();
        changes.changed.clear();
        c.setSame(*decal);
        EXPECT_EQ(changes.changed, c.reported ? std::vector<std::string>{c.property} : std::vector<std::string>{});
        EXPECT_EQ(queue.count(QUADRON::Signals::update_decal), c.reported ? 1u : 0u);
        // Leaving the scene and emptying the queue keeps signals of this row out of the next row's
        // count.
        decal->setParent(nullptr);
        queue.deliver();
    }
}

TEST_F(DecalTest, ChangesInARowReachTheParentsHookOnce)
{
    DecalShape* shape = addDecalShape();
    auto* decal = make<Decal>();
    decal->setParent(shape);
    // Getting a parent queues an update too. It is delivered and the counter reset before the real
    // changes begin.
    queue.deliver();
    shape->changed = 0;

    decal->setColor(ZEPH::Color(0.5f, 0.5f, 0.5f, 1));
    decal->setAlpha(0.25f);
    decal->setTiling(V3(2, 2, 2));
    // Three changes share one signal: while an update is pending, further changes do not queue
    // another. Delivery clears the flag, so the next change can queue again.
    EXPECT_EQ(queue.count(QUADRON::Signals::update_decal), 1u);
    queue.deliver();
    EXPECT_EQ(shape->changed, 1);
    EXPECT_FALSE(decal->isUpdatePending());

    // The next change queues again; leaving the parent drops the geometry.
    decal->setSurface(static_cast<QUADRON::Surface>(2));
    queue.deliver();
    EXPECT_EQ(shape->changed, 2);
    decal->setParent(nullptr);
    // The removal hook has run although nothing was delivered since the parent was cleared, so it
    // does not go through the queue.
    EXPECT_EQ(shape->removed, 1);
}

TEST_F(DecalTest, OnAPartThatIsNoCSGShapeTheUpdateOnlyClearsItsFlag)
{
    // BoxPart has no decal hooks to call. The flag must be cleared all the same, or later changes
    // would find an update still pending.
    auto* part = addPart<PartTest::BoxPart>(V3(0, 5, 0));
    auto* decal = make<Decal>();
    decal->setParent(part);
    ASSERT_TRUE(decal->isUpdatePending());
    queue.deliver();
    EXPECT_FALSE(decal->isUpdatePending());
}

TEST_F(DecalTest, RenderIndexChangesOnlyForAnotherValue)
{
    auto* decal = make<Decal>();
    decal->setRenderIndex(-1);
    EXPECT_EQ(decal->getRenderIndex(), -1);
    decal->setRenderIndex(7);
    EXPECT_EQ(decal->getRenderIndex(), 7);
}

TEST_F(DecalTest, ScriptMethodsReadTheirArgumentsAndRefuseOtherClasses)
{
    auto* decal = make<Decal>();
    LUA_REGISTER::pushInstance(L, decal);
    lua_setglobal(L, "decal");
    // The arguments show the conversions: three colour numbers get an alpha of 1, the single
    // number 5 becomes (5, 5, 5) and is then pulled in to (1, 1, 1), the missing y and z of a
    // table become 0, and 3.9 is cut to 3.
    ASSERT_EQ(luaL_dostring(L, R"(
        decal:setColor({0.5, 0.5, 0.5})
        decal:setOffset(5)
        decal:setTiling({x = 2})
        decal:setSurface(3.9)
        decal:setImageType(1)
        decal:setTexture("a.png")
    )"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(decal->getColor(), ZEPH::Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(decal->getOffset(), V3(1, 1, 1));
    EXPECT_EQ(decal->getTiling(), V3(2, 0, 0));
    EXPECT_EQ(decal->getSurface(), 3);
    EXPECT_EQ(decal->getImageType(), 1);
    EXPECT_EQ(decal->getTexture(), "a.png");

    CSGShapeTest::TestShape* other = addShape();
    LUA_REGISTER::pushInstance(L, other);
    lua_setglobal(L, "other");
    // Called with a dot, the method takes its first argument as the object, so a shape can be
    // passed where a decal belongs. That must end in a Lua error, whose message is on top of the
    // stack.
    ASSERT_NE(luaL_dostring(L, "decal.setTexture(other, 'b.png')"), LUA_OK);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("without a Decal"), std::string::npos) << lua_tostring(L, -1);
    // Drops the error message, so the stack is empty when the fixture tears down.
    lua_settop(L, 0);
}
}
