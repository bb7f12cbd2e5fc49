/*
 * Runs Lua code against the script classes of the client scene manager, the client scene and the
 * scene UI, and checks both the script's view and the C++ objects behind it. The fixture registers
 * the class openers before its world starts and then publishes objects as globals, which the test
 * scripts use by name. Errors come back from run() as text, so an empty string means the script
 * went through and a refused call is recognised by its message.
 */
#include "client/scene/bindings/SceneScriptClasses.h"
#include "engine/script/AutoRunner.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/movable/SceneUI.h"
#include "tests/client/scene/SceneManagerClientTestSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using QUADRON::Instance;
using QUADRON::SceneManagerClient;

constexpr const char* NoClassMessage = "no class at first argument";

// The client scene manager of the fixture's world as the global "mgr", with its script classes
// opened by the world's engine.
class SceneScriptClasses : public SceneManagerClientTest::ManagerFixture
{
protected:
    void SetUp() override
    {
        // The openers must be registered before the base SetUp, because the world's engine started
        // there is what opens them; added later they would miss this engine.
        LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSceneManagerClientScriptClass);
        LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSceneClientScriptClass);
        QUADRON::SceneUI::registerClass();
        ManagerFixture::SetUp();
        // The state and the manager exist only after the base SetUp.
        LUA_REGISTER::LuaValue<SceneManagerClient*>::push(L, manager.get());
        lua_setglobal(L, "mgr");
    }

    // The type argument chooses which class the pointer is pushed as, so global<Instance> hands a
    // shape or a scene UI over as a plain Instance.
    template <typename T>
    void global(const char* name, T* object)
    {
        LUA_REGISTER::LuaValue<T*>::push(L, object);
        lua_setglobal(L, name);
    }

    std::string run(const std::string& code) { return TestSupport::runLua(L, code); }
};

TEST_F(SceneScriptClasses, TheCurrentSceneIsAClientSceneThatFindsTheSceneNamesThroughItsParent)
{
    QUADRON::MapInstance* map = newMap();
    global("map", map);
    ASSERT_EQ(run("made = mgr:createScene(map) mgr:setCurScene(made) current = mgr:getCurScene()"), "");
    ASSERT_NE(manager->getCurScene(), nullptr);
    EXPECT_EQ(eval("getmetatable(made) == SceneClient"), "true");
    EXPECT_EQ(eval("getmetatable(current) == SceneClient"), "true");
    // The parent is kept by name, and a name missing on SceneClient is looked up there; the raw
    // read below goes round that lookup, the method call after it uses it.
    EXPECT_EQ(eval("SceneClient.__parent0"), "Scene");
    // "getMap" is a name of "Scene" only.
    EXPECT_EQ(eval("rawget(SceneClient, 'getMap')"), "nil");
    ASSERT_EQ(run("found = current:getMap()"), "");
    lua_getglobal(L, "found");
    EXPECT_EQ(LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::read(L, -1), map);
    // The value read from the stack is popped to leave the state balanced for the fixture.
    lua_pop(L, 1);
}

TEST_F(SceneScriptClasses, AnInstanceListKeepsItsPartsInOrderAndDropsTheOtherClasses)
{
    CSGShapeTest::TestShape* first = addShape();
    CSGShapeTest::TestShape* second = addShape();
    global<Instance>("first", first);
    global<Instance>("second", second);
    global<Instance>("entity", probe("entity"));

    // The entity sits between the two shapes, so the check covers both the dropping and the order
    // of what remains.
    ASSERT_EQ(run("mgr:setCurMoveParts({first, entity, second})"), "");
    EXPECT_EQ(manager->getCurMoveParts(), (SceneManagerClient::NodeList{first, second}));
    // The list is emptied first, so the empty result shows that the entity was dropped and not
    // that an older list was kept.
    ASSERT_EQ(run("mgr:removeCurMoveParts() mgr:setCurMoveParts({entity})"), "");
    EXPECT_TRUE(manager->getCurMoveParts().empty());

    // A value that is no instance object is refused by the instance conversion, and the list is
    // not taken.
    EXPECT_NE(run("mgr:setCurMoveParts({first, 'part'})").find("table expected"), std::string::npos);
    EXPECT_TRUE(manager->getCurMoveParts().empty());
    // Called with a dot and a shape as the first argument, where the manager belongs, so the
    // refusal concerns the receiver and not the list.
    EXPECT_NE(run("SceneManagerClient.setCurMoveParts(first, {first})").find(NoClassMessage), std::string::npos);
}

TEST_F(SceneScriptClasses, SceneUISettersAndGettersRoundTrip)
{
    global<Instance>("ui", make<QUADRON::SceneUI>());
    struct Case
    {
        const char* set;
        const char* get;
        const char* expected;
    };
    // One object goes through the rows in order: the last row unsets the position that the seventh
    // has set. Numbers come back as floats, so 1 reads as "1.0".
    const Case cases[] = {
        {"ui:setLayoutFile('menu.layout')", "ui:getLayoutFile()", "menu.layout"},
        {"ui:setIsTop(false)", "ui:getIsTop()", "false"},
        {"ui:setIsFaceCamera(false)", "ui:getIsFaceCamera()", "false"},
        {"ui:setIsLock(true)", "ui:getIsLock()", "true"},
        {"ui:setRangeDistance(7.5)", "ui:getRangeDistance()", "7.5"},
        {"ui:setScaleWithDistance(true)", "ui:isScaleWithDistance()", "true"},
        {"ui:setPosition({x = 1, y = 2, z = 3})", "ui:getPosition().x .. ',' .. ui:getPosition().z", "1.0,3.0"},
        {"ui:setRotation({x = 0, y = 90, z = 0})", "ui:getRotation().y", "90.0"},
        {"ui:setSize({x = 4, y = 5})", "ui:getSize().x .. ',' .. ui:getSize().y", "4.0,5.0"},
        // A vector without its components is the unset vector, which scripts see as nil.
        {"ui:setPosition(nil)", "ui:getPosition()", "nil"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        ASSERT_EQ(run(c.set), "");
        EXPECT_EQ(eval(c.get), c.expected);
    }
}

TEST_F(SceneScriptClasses, SceneUINamesRefuseAnInstanceOfAnotherClass)
{
    auto* ui = make<QUADRON::SceneUI>();
    // Set from C++ before the refused calls, so that a call that still wrote its value would show
    // at the end.
    ui->setLayoutFile("kept.layout");
    global<Instance>("ui", ui);
    global<Instance>("other", probe("other"));
    // The third call finds the method through the scene UI but passes nil as the receiver, which
    // must be refused like an object of another class.
    for (const char* call : {"SceneUI.setLayoutFile(other, 'x')", "SceneUI.getLayoutFile(other)",
                             "ui.setLayoutFile(nil, 'x')"})
    {
        SCOPED_TRACE(call);
        EXPECT_NE(run(call).find(NoClassMessage), std::string::npos);
    }
    EXPECT_EQ(ui->getLayoutFile(), "kept.layout");
    // Linked to "Instance" once, though the class is opened by every world's engine.
    EXPECT_EQ(eval("SceneUI.__parent0"), "Instance");
    EXPECT_EQ(eval("SceneUI.__parent1"), "nil");
}
}
