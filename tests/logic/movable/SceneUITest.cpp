/*
 * Checks the scene UI instance: its starting values, which setter calls raise the change hook, and
 * how values travel between setters, property text, Lua and clones. A counting subclass overrides
 * the hook, so tests compare numbers of calls. Values a new object holds differ on purpose from
 * the defaults its property descriptors state, and several tests depend on that difference. The
 * object is an Instance but not a movable node, although it has a position and can hang under one.
 */
#include "MovableTestSupport.h"

#include "engine/script/LuaValue.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"

#include <cmath>
#include <functional>
#include <limits>

using MovableTest::TestNode;
using QUADRON::SceneUI;
using ZEPH::Vector2;
using ZEPH::Vector3;

namespace
{
class CountingSceneUI : public SceneUI
{
public:
    // Replaces the hook without calling the base, so a count shows that the hook was reached and
    // nothing about what SceneUI does in it.
    void onSceneUIChanged() override { ++changes; }
    int changes = 0;
};

class SceneUITest : public MovableTest::MovableFixture
{
protected:
    // Every call makes a fresh object with its counter at zero.
    CountingSceneUI* ui() { return make<CountingSceneUI>(); }
};
}

TEST_F(SceneUITest, GettersGiveTheNewValuesWhileTheDescriptorsKeepTheirDefaults)
{
    CountingSceneUI* s = ui();
    EXPECT_EQ(s->getName(), "SceneUI");
    EXPECT_FALSE(s->getIsTop());
    EXPECT_FALSE(s->getIsFaceCamera());
    EXPECT_EQ(s->getRangeDistance(), 0.0f);
    EXPECT_EQ(s->getPosition(), Vector3());
    EXPECT_EQ(s->getSize(), Vector2());
    EXPECT_EQ(s->getLayoutFile(), "");
    EXPECT_EQ(s->getUIScaleMode(), 0);
    EXPECT_TRUE(s->isScaleWithDistance());
    EXPECT_FALSE(s->getStretch());
    EXPECT_FALSE(s->getIsLock());
    EXPECT_EQ(s->getLayoutWindow(), nullptr);
    EXPECT_EQ(s->getUIWorldMatrix(), ZEPH::Matrix4::IDENTITY);
    struct Case
    {
        const char* name;
        const char* defaultText;
    } defaults[] = {{"isTop", "true"},       {"isFaceCamera", "true"}, {"rangeDistance", "100"},
                    {"uiScaleMode", "0"},    {"size", "x:0 y:0"},      {"position", "x:0 y:0 z:0"},
                    {"layoutFile", ""},      {"stretch", "false"},     {"isLock", "false"}};
    for (const Case& c : defaults)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(ClassDB::getClassProperty("SceneUI", c.name), nullptr);
        // The descriptor's default is a separate statement from the object's value: rangeDistance
        // says "100" here while a new object holds 0. Code that reads one in place of the other
        // would change behaviour.
        EXPECT_EQ(ClassDB::getClassProperty("SceneUI", c.name)->getDefaultText(), c.defaultText);
    }
    // The property text of an untouched object follows the getter's 0, not the descriptor's 100.
    EXPECT_EQ(s->getProperty("rangeDistance"), "0");
    EXPECT_EQ(s->getPropertyDataTypeString("size"), "ZEPH::Vector2");
    EXPECT_TRUE(s->isA("SceneUI"));
    EXPECT_TRUE(s->isA("Instance"));
    // Conversion to a movable node gives null, so code that handles movable nodes must expect that
    // for a scene UI.
    EXPECT_EQ(QUADRON::MovableNode::fromInstance(s), nullptr);
}

TEST_F(SceneUITest, HookRunsOnceForEachChangeAndNeverForAnEqualValue)
{
    struct Case
    {
        const char* name;
        std::function<void(SceneUI&)> set;
        // The expected number of hook calls for the whole lambda, not for each setter. In "flags",
        // four setters give 3, because isFaceCamera is already false; in "size x then y", the
        // repeated 3 adds nothing. Setting scale with distance to true counts 1 even though a new
        // object already has it.
        int changes;
    } cases[] = {
        {"same position", [](SceneUI& s) { s.setPosition(Vector3()); }, 0},
        {"position z", [](SceneUI& s) { s.setPosition(Vector3(0, 0, 3)); }, 1},
        {"NaN component", [](SceneUI& s) { s.setRotation(Vector3(std::nanf(""), 0, 0)); }, 0},
        {"mode 1 twice", [](SceneUI& s) { s.setUIScaleMode(1); s.setUIScaleMode(1); }, 1},
        {"out-of-range mode", [](SceneUI& s) { s.setUIScaleMode(5); }, 0},
        {"scale with distance kept", [](SceneUI& s) { s.setScaleWithDistance(true); }, 1},
        {"size z", [](SceneUI& s) { s.setSizeZ(4.0f); }, 0},
        {"size x then y", [](SceneUI& s) { s.setSizeX(2.0f); s.setSizeY(3.0f); s.setSizeY(3.0f); }, 2},
        {"layout file", [](SceneUI& s) { s.setLayoutFile("a.layout"); s.setLayoutFile("a.layout"); }, 1},
        {"flags", [](SceneUI& s) { s.setIsTop(true); s.setIsFaceCamera(false); s.setStretch(true); s.setIsLock(true); }, 3},
        {"range", [](SceneUI& s) { s.setRangeDistance(5.0f); s.setRangeDistance(5.0f); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object per case keeps the counts independent and gives each case the same starting
        // values.
        CountingSceneUI* s = ui();
        c.set(*s);
        EXPECT_EQ(s->changes, c.changes);
    }
}

TEST_F(SceneUITest, SettersStoreWholeValuesAndModes)
{
    CountingSceneUI* s = ui();
    s->setPosition(Vector3(1, 2, 3));
    EXPECT_EQ(s->getPosition(), Vector3(1, 2, 3));
    s->setSizeX(2.0f);
    s->setSizeY(3.0f);
    EXPECT_EQ(s->getSize(), Vector2(2, 3));
    s->setUIScaleMode(1);
    // Mode 1 and "scale with distance" are two views of one setting: mode 0 reads as true and mode
    // 1 as false.
    EXPECT_FALSE(s->isScaleWithDistance());
    // Starting from mode 1 shows that -1 falls back to 0 and is not simply ignored.
    s->setUIScaleMode(-1);
    EXPECT_EQ(s->getUIScaleMode(), 0);
    s->setScaleWithDistance(false);
    EXPECT_EQ(s->getUIScaleMode(), 1);
}

TEST_F(SceneUITest, SetterValuesReachThePropertyTextAndTheTableForm)
{
    CountingSceneUI* s = ui();
    // Read first, so each text is cached when the setter runs.
    for (const char* name : {"rangeDistance", "layoutFile", "size"})
        s->getProperty(name);
    s->setRangeDistance(5.0f);
    s->setLayoutFile("menu.layout");
    s->setSize(Vector2(2, 1));
    EXPECT_EQ(s->getProperty("rangeDistance"), "5");
    // A setter call marks the property dirty, just as its text is brought up to date.
    EXPECT_TRUE(s->isPropertyDirty("rangeDistance"));
    LUA_REGISTER::TableVisitor table = LUA_REGISTER::TableVisitor::newTable(L);
    s->getAllPropertiesAsTable(table, false);
    // The table must be on the Lua stack before lua_setglobal, which pops it and binds it to the
    // name that eval reads below.
    table.push(L);
    lua_setglobal(L, "props");
    EXPECT_EQ(eval("props.rangeDistance"), "5");
    EXPECT_EQ(eval("props.layoutFile"), "menu.layout");
    EXPECT_EQ(eval("props.size"), "x:2 y:1");

    // Writing through property text goes the other way: "7" is parsed, stored in the field and
    // reported to the hook.
    s->setProperty("rangeDistance", "7");
    EXPECT_EQ(s->getRangeDistance(), 7.0f);
    // Three setters and one text write, each with a new value, make four calls.
    EXPECT_EQ(s->changes, 4);
}

TEST_F(SceneUITest, WorldPositionAddsOnlyAMovableParentsPosition)
{
    TestNode* movable = nodeAt("movable", Vector3(10, 0, 0));
    // The turn is there to show that it has no effect. If the parent's rotation were applied, (1,
    // 2, 3) would become (3, 2, -1) and the result (13, 2, -1), not (11, 2, 3).
    movable->setRotation(Vector3(0, 90, 0));
    QUADRON::Instance* plain = make();
    struct Case
    {
        const char* name;
        QUADRON::Instance* parent;
        Vector3 expected;
    } cases[] = {
        {"movable parent", movable, {11, 2, 3}},
        {"plain parent", plain, {1, 2, 3}},
        {"no parent", nullptr, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountingSceneUI* s = ui();
        s->setPosition(Vector3(1, 2, 3));
        s->setParent(c.parent);
        EXPECT_EQ(s->getUIWorldPosition(), c.expected);
    }
}

TEST_F(SceneUITest, CreatedByNameAndClonedWithItsSetValues)
{
    QUADRON::Instance* created = QUADRON::Instance::createInstance("SceneUI");
    ASSERT_NE(created, nullptr);
    // Neither createInstance nor clone goes through the fixture's make, so both runtime IDs are
    // added to the owned list by hand, directly after the null check.
    owned.push_back(created->getRuntimeID());
    ASSERT_TRUE(created->isA("SceneUI"));
    // The static_cast checks nothing itself and relies on the isA assertion just above.
    auto* original = static_cast<SceneUI*>(created);
    original->setRangeDistance(5.0f);
    original->setLayoutFile("menu.layout");
    original->setPosition(Vector3(1, 2, 3));
    original->setSize(Vector2(4, 2));
    original->setUIScaleMode(1);
    original->setIsTop(true);
    QUADRON::Instance* cloned = original->clone();
    ASSERT_NE(cloned, nullptr);
    owned.push_back(cloned->getRuntimeID());
    ASSERT_TRUE(cloned->isA("SceneUI"));
    const auto* copy = static_cast<SceneUI*>(cloned);
    EXPECT_EQ(copy->getRangeDistance(), 5.0f);
    EXPECT_EQ(copy->getLayoutFile(), "menu.layout");
    EXPECT_EQ(copy->getPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->getSize(), Vector2(4, 2));
    EXPECT_EQ(copy->getUIScaleMode(), 1);
    EXPECT_TRUE(copy->getIsTop());
    // This flag was not set on the original, so the clone must keep false. Filling unset
    // properties from the descriptor, whose default is "true", would fail here.
    EXPECT_FALSE(copy->getIsFaceCamera());
}

TEST_F(SceneUITest, ScriptChangesReachTheHookAndThePropertyText)
{
    CountingSceneUI* s = ui();
    // Reading the text once before the script runs means that the later read would expose a stale
    // cached value.
    s->getProperty("rangeDistance");
    // Pushed as SceneUI*, so the script sees the methods of that class and not those of the
    // counting subclass.
    LUA_REGISTER::LuaValue<SceneUI*>::push(L, s);
    lua_setglobal(L, "ui");
    ASSERT_EQ(luaL_dostring(L, "ui:setRangeDistance(5); ui:setSizeX(2); ui:setSizeZ(9); ui:setScaleWithDistance(true)"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(s->getProperty("rangeDistance"), "5");
    // Size has two components; the script's setSizeZ(9) leaves no trace in it and does not raise
    // the hook.
    EXPECT_EQ(s->getSize(), Vector2(2, 0));
    // Three of the four script calls count: range, size x, and scale with distance, which reports
    // even when it is already true.
    EXPECT_EQ(s->changes, 3);
    EXPECT_EQ(eval("ui:getRangeDistance()"), "5.0");
    EXPECT_EQ(eval("ui:isScaleWithDistance()"), "true");
}

TEST_F(SceneUITest, ScriptClassesHangUnderInstance)
{
    EXPECT_EQ(eval("type(SceneUI)"), "table");
    EXPECT_EQ(eval("type(MovableNode)"), "table");
    EXPECT_EQ(eval("SceneUI.__parent0"), "Instance");
    // Both classes name Instance as their script parent, so a scene UI inherits nothing from
    // MovableNode in Lua either.
    EXPECT_EQ(eval("MovableNode.__parent0"), "Instance");
    EXPECT_EQ(ClassDB::getScriptName("SceneUI"), "SceneUI");
}
