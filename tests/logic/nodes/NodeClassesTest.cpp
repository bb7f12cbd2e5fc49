/*
 * Checks class registration, the structural node classes, the passing of values and method calls
 * between Lua and C++, and the order of the render list. Gadget, Widget and GadgetTwin go through
 * the binder into tables that outlive a case, so those cases compare against values read earlier
 * rather than fixed numbers. Lamp serves both the method closures and the render list. The
 * NodeClasses cases take their Lua state and world from the fixture and mostly judge results by
 * evaluating short Lua expressions as text.
 */
#include "engine/math/Color.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaEngine.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/instance/NodeMethod.h"
#include "logic/instance/PartStorage.h"
#include "logic/instance/Workspace.h"
#include "logic/movable/MovableNode.h"
#include "logic/nodes/Folder.h"
#include "logic/nodes/RenderList.h"
#include "logic/world/MapInstanceProxy.h"
#include "tests/logic/instance/InstanceTestSupport.h"

#include <limits>
#include <string>

using QUADRON::Instance;

namespace
{
// A class with one property and a child class that declares it again.
class Gadget : public Instance
{
public:
    // The name is built on the first call and lives until the process ends, so the reference
    // handed out here and by getTypeName stays valid.
    static const ZEPH::StringName& staticTypeName()
    {
        static const ZEPH::StringName s_name("Gadget");
        return s_name;
    }
    // The flag makes a second call return before it touches the binder. Instance is registered
    // first because the creator below names it as the parent.
    static void registerClass()
    {
        static bool s_registered = false;
        if (s_registered)
            return;
        s_registered = true;
        Instance::registerClass();
        INSTANCE_BINDER::registerInstanceCreator<Gadget>("Gadget", "Instance", "Gadget", true, [](lua_State*) {});
        INSTANCE_BINDER::bindProperty<Gadget>("Gadget", "power", &Gadget::setPower, &Gadget::getPower);
    }
    const ZEPH::StringName& getTypeName() const override { return staticTypeName(); }
    void setPower(std::int32_t power) { m_nPower = power; }
    std::int32_t getPower() const { return m_nPower; }

private:
    std::int32_t m_nPower = 0;
};

// Declares no type name of its own, so the name Widget comes only from the strings passed at
// registration; the power accessors are Gadget's too.
class Widget : public Gadget
{
public:
    static void registerClass()
    {
        static bool s_registered = false;
        if (s_registered)
            return;
        s_registered = true;
        Gadget::registerClass();
        INSTANCE_BINDER::registerInstanceCreator<Widget>("Widget", "Gadget", "Widget", true, [](lua_State*) {});
        // Binds a name the parent already holds, on purpose: this is the refusal the first case
        // looks for in the log.
        INSTANCE_BINDER::bindProperty<Widget>("Widget", "power", &Widget::setPower, &Widget::getPower);
    }
};

TEST(NodeClassRegistration, ARegistrarRunsItsParentsFirstAndOnlyOnce)
{
    // Capturing has to start before the registration, or the refusal logged there would be missed.
    LogCapture::install();
    Widget::registerClass();
    const ClassDB::ClassInfo* gadget = ClassDB::getClassInfo("Gadget");
    const ClassDB::ClassInfo* widget = ClassDB::getClassInfo("Widget");
    ASSERT_NE(gadget, nullptr);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parent, gadget);
    EXPECT_EQ(ClassDB::getScriptName("Widget"), "Widget");

    // The parent's property stays: the child's refused one is kept alive, never entered. The
    // classes register once a process, so a repeated run of the case sees the first's refusal.
    EXPECT_EQ(LogCapture::countContainingInProcess("Property 'Widget::power' already exist"), 1u);
    // Looking up power under Widget gives the very object held for Gadget, so the child's binding
    // did not shadow it.
    EXPECT_EQ(ClassDB::getClassProperty("Widget", "power"), ClassDB::getClassProperty("Gadget", "power"));
    EXPECT_EQ(widget->propertyNames.size(), gadget->propertyNames.size());

    // Both values are read before the repeated calls: a registrar that ran twice would add list
    // entries or give Widget a new order number.
    const std::size_t entries = LUA_REGISTER::AutoRunner::getList().size();
    const std::int32_t order = INSTANCE_BINDER::getClassOrder().at("Widget");
    Widget::registerClass();
    Gadget::registerClass();
    EXPECT_EQ(LUA_REGISTER::AutoRunner::getList().size(), entries);
    EXPECT_EQ(INSTANCE_BINDER::getClassOrder().at("Widget"), order);
    EXPECT_EQ(LogCapture::countContaining("already registered"), 0u);
    EXPECT_NE(INSTANCE_BINDER::findCreator("Widget"), nullptr);
}

// A twin of Gadget: its own class name, the script name of the class it stands for.
class GadgetTwin : public Gadget
{
public:
    static const ZEPH::StringName& staticTypeName()
    {
        static const ZEPH::StringName s_name("GadgetTwin");
        return s_name;
    }
    const ZEPH::StringName& getTypeName() const override { return staticTypeName(); }
};

TEST(NodeClassRegistration, TheClassOrderIsKeptByClassNameSoATwinLeavesItsOriginalsNumber)
{
    Gadget::registerClass();
    const std::int32_t gadget = INSTANCE_BINDER::getClassOrder().at("Gadget");
    // Class name and script name differ here. Were the order kept by script name, this call would
    // overwrite Gadget's number.
    INSTANCE_BINDER::registerInstanceCreator<GadgetTwin>("GadgetTwin", "Gadget", "Gadget", false, nullptr);
    // A copy taken after the twin went in, to be compared with the number read before.
    const INSTANCE_BINDER::ClassOrderMap order = INSTANCE_BINDER::getClassOrder();
    EXPECT_EQ(order.at("Gadget"), gadget);
    ASSERT_EQ(order.count("GadgetTwin"), 1u);
    EXPECT_GT(order.at("GadgetTwin"), gadget);
    EXPECT_EQ(ClassDB::getScriptName("GadgetTwin"), "Gadget");
}

// A node kind with a colour, reached through the node-method closures.
class Lamp : public Instance
{
public:
    static const ZEPH::StringName& staticTypeName()
    {
        static const ZEPH::StringName s_name("Lamp");
        return s_name;
    }
    const ZEPH::StringName& getTypeName() const override { return staticTypeName(); }
    bool isKindOf(const ZEPH::StringName& key) const override
    {
        return key == staticTypeName() || Instance::isKindOf(key);
    }
    // Counts its calls, so a case can tell a refused call from one that set the same colour again.
    void setColor(ZEPH::Color color)
    {
        m_color = color;
        ++calls;
    }
    ZEPH::Color getColor() const { return m_color; }

    // The render-list slot of the kind.
    QUADRON::RenderList<Lamp>::Slot& renderSlot() { return m_renderSlot; }

    int calls = 0;

private:
    // Alpha starts at 0, so an alpha of 1 read later must come from the conversion of the script's
    // table.
    ZEPH::Color m_color{0.0f, 0.0f, 0.0f, 0.0f};
    // Holds the lamp's index in the render list; it reads -1 after removal.
    QUADRON::RenderList<Lamp>::Slot m_renderSlot;
};

class NodeClasses : public InstanceTest::InstanceFixture
{
protected:
    // Gives a Lua expression that finds the instance again, to be pasted into a chunk: id 12
    // becomes Instance.getByRuntimeId(12).
    std::string objectOf(Instance* instance)
    {
        return "Instance.getByRuntimeId(" + std::to_string(instance->getRuntimeID()) + ")";
    }
};

TEST_F(NodeClasses, TheStructuralClassesFollowTheClassBlock)
{
    struct Case
    {
        const char* name;
        bool creatable;
    };
    const Case cases[] = {{"Folder", true}, {"MapInstanceProxy", true}, {"PartStorage", true}, {"Workspace", false}};
    // A second engine with its own state: the class tables must be present there as well as in the
    // fixture's.
    LUA_REGISTER::LuaEngine second;
    second.init();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Workspace yields null here and is then made directly, so the checks below have an object
        // in every round.
        Instance* made = Instance::createInstance(c.name);
        EXPECT_EQ(made != nullptr, c.creatable);
        if (made == nullptr)
            made = make<QUADRON::Workspace>();
        else
            owned.push_back(made->getRuntimeID());
        EXPECT_EQ(made->getTypeName().str(), c.name);
        EXPECT_TRUE(made->isA(c.name));
        EXPECT_TRUE(made->isA("Instance"));
        EXPECT_FALSE(made->isA("MovableNode"));
        EXPECT_TRUE(made->isKindOf(Instance::staticTypeName()));
        EXPECT_FALSE(made->isKindOf(QUADRON::MovableNode::staticTypeName()));
        // Wrapped in a function called at once, so that several statements form one expression.
        // The script destroys what it creates and returns only whether there was something.
        const std::string create = std::string("(function() local o = Instance.Create('") + c.name +
                                   "') if o then o:destroy() end return o ~= nil end)()";
        EXPECT_EQ(eval(create.c_str()), c.creatable ? "true" : "false");
        for (lua_State* state : {L, second.getState()})
        {
            lua_getglobal(state, c.name);
            ASSERT_TRUE(lua_istable(state, -1));
            lua_getfield(state, -1, "__name");
            EXPECT_STREQ(lua_tostring(state, -1), c.name);
            // The class table has moved down to -2 because __name lies above it; the pop of 3 then
            // clears the table and both strings.
            lua_getfield(state, -2, "__parent0");
            EXPECT_STREQ(lua_tostring(state, -1), "Instance");
            lua_pop(state, 3);
        }
    }
}

TEST_F(NodeClasses, AFolderTellsItsSceneWhenItEnters)
{
    // Overrides the enter hook to note the nodes reported. Both nodes get the same parent, yet
    // only the folder may appear.
    struct RecordingScene : QUADRON::Scene
    {
        using Scene::Scene;
        void onNodeEnter(Instance* node) override { entered.push_back(node); }
        std::vector<Instance*> entered;
    } scene(1, nullptr, world.get());
    QUADRON::Folder* folder = make<QUADRON::Folder>();
    Instance* plain = make<Instance>();
    folder->setParent(scene.getRoot());
    plain->setParent(scene.getRoot());
    EXPECT_EQ(scene.entered, (std::vector<Instance*>{folder}));
}

TEST_F(NodeClasses, PushArgsSetsScriptFormsAndLeavesHoles)
{
    // A vector with a component at the float maximum counts as invalid and must arrive as nil.
    const QUADRON::Variant invalid(ZEPH::Vector3(std::numeric_limits<float>::max(), 0.0f, 0.0f));
    const QUADRON::Variant valid(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    const QUADRON::Variant hole = QUADRON::Variant::valueless();
    const QUADRON::Variant number(std::int32_t{5});
    const QUADRON::Variant* args[] = {&invalid, &hole, &number, &valid};
    lua_newtable(L);
    QUADRON::Variant::pushArgs(L, args, 4);
    lua_setglobal(L, "t");
    // Nils keep their places: the number is third in the array and stays at t[3] although nothing
    // precedes it.
    EXPECT_EQ(eval("t[1] == nil and t[2] == nil and t[3] == 5"), "true");
    EXPECT_EQ(eval("t[4].y == 2 and getmetatable(t[4]) == Vector3"), "true");

    lua_newtable(L);
    QUADRON::Variant::pushArgs(L, args, 0);
    lua_setglobal(L, "empty");
    EXPECT_EQ(eval("next(empty) == nil"), "true");
}

// Nil or an instance of another class calls the method with no object: nothing happens and
// nothing is returned. Colours read elements 1 to 4, with alpha 1 and other components 0.
TEST_F(NodeClasses, NodeMethodsRunOnlyOnTheirOwnKind)
{
    Lamp* lamp = make<Lamp>();
    QUADRON::Folder* folder = make<QUADRON::Folder>();
    QUADRON::pushNodeMethod<Lamp>(L, &Lamp::setColor);
    lua_setglobal(L, "setColor");
    QUADRON::pushNodeMethod<Lamp>(L, &Lamp::getColor);
    lua_setglobal(L, "getColor");

    ASSERT_EQ(luaL_dostring(L, ("setColor(" + objectOf(lamp) + ", {0.5})").c_str()), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(lamp->getColor(), ZEPH::Color(0.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(eval(("getColor(" + objectOf(lamp) + ")[4]").c_str()), "1.0");

    for (const std::string& other : {std::string("nil"), objectOf(folder)})
    {
        SCOPED_TRACE(other);
        // Counting with select tells no return value from a single nil, which a plain comparison
        // would not.
        EXPECT_EQ(eval(("select('#', setColor(" + other + ", {1, 1, 1, 1}))").c_str()), "0");
        EXPECT_EQ(eval(("select('#', getColor(" + other + "))").c_str()), "0");
    }
    // Still 1 from the first setColor: neither nil nor the folder reached the lamp.
    EXPECT_EQ(lamp->calls, 1);
    // A number in place of the object raises an error, unlike nil; the message it leaves is popped
    // next.
    EXPECT_NE(luaL_dostring(L, "setColor(5, {1})"), LUA_OK);
    lua_pop(L, 1);
}

TEST(NodeRenderList, RemovalMovesTheLastIntoTheFreedPlace)
{
    Lamp lamps[3];
    for (Lamp& lamp : lamps)
    {
        QUADRON::RenderList<Lamp>::add(&lamp);
        // Adding a lamp twice must leave one entry, so six calls give three nodes.
        QUADRON::RenderList<Lamp>::add(&lamp);
    }
    EXPECT_EQ(QUADRON::RenderList<Lamp>::getNodes().size(), 3u);
    QUADRON::RenderList<Lamp>::remove(&lamps[0]);
    // From 0, 1, 2 the removal of 0 puts lamp 2 in front, giving 2, 1.
    EXPECT_EQ(QUADRON::RenderList<Lamp>::getNodes(), (std::vector<Lamp*>{&lamps[2], &lamps[1]}));
    EXPECT_EQ(lamps[0].renderSlot().index, -1);
    EXPECT_EQ(lamps[2].renderSlot().index, 0);

    // A node leaving during its update hands its place to the last, which is still updated.
    std::vector<Lamp*> updated;
    // Lamp 2 removes itself at index 0 and lamp 1 drops into that index, so the loop must visit
    // index 0 again to reach it.
    QUADRON::RenderList<Lamp>::forEach([&](Lamp* lamp) {
        updated.push_back(lamp);
        if (lamp == &lamps[2])
            QUADRON::RenderList<Lamp>::remove(lamp);
    });
    EXPECT_EQ(updated, (std::vector<Lamp*>{&lamps[2], &lamps[1]}));
    // The list keeps bare pointers, so the last lamp has to leave before the array goes out of
    // scope.
    QUADRON::RenderList<Lamp>::remove(&lamps[1]);
    EXPECT_TRUE(QUADRON::RenderList<Lamp>::getNodes().empty());
    for (Lamp& lamp : lamps)
        lamp.markRemoved();
}
}
