/*
 * Checks how instances are created from a class name, cloned as trees and written out as script
 * tables. The fixture registers its helper classes in the class database once per process, and
 * each case starts with an empty global list of attachment names. Helpers build named trees, dump
 * a tree as text with sorted keys and rebuild one from its table, so two trees can be compared as
 * strings. Instances that come from createInstance or clone have their runtime ids added to the
 * fixture's owned list, since make did not produce them.
 */
#include "InstanceTestSupport.h"

#include "engine/script/TableVisitor.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceRegistrar.h"

using QUADRON::Instance;

namespace
{
std::vector<std::string> g_attachments; // "name" of each Tracer at its parent-changed notification

// A creatable class with a property that is copied ("power") and one that never is ("size").
class Tracer : public Instance
{
public:
    static const ZEPH::StringName& staticTypeName()
    {
        // A function-local static keeps the returned reference valid after the call.
        static const ZEPH::StringName s_name("Tracer");
        return s_name;
    }
    const ZEPH::StringName& getTypeName() const override { return staticTypeName(); }
    bool isA(const ZEPH::String& className) const override { return className == "Tracer" || Instance::isA(className); }

    void notification(std::int32_t code, bool reversed) override
    {
        Instance::notification(code, reversed);
        // The name is read when the notification arrives, so a node has to be named before it is
        // attached to show up here under its name.
        if (code == 11)
            g_attachments.emplace_back(getName().c_str());
    }

    std::int32_t getPower() const { return m_nPower; }
    // The mark makes the value count as modified: a clone of a node set to 7 has 7, and a node set
    // to 4 and then back to 0 is still written with power=0.
    void setPower(std::int32_t power) { m_nPower = power; markPropertyChanged("power"); }
    std::int32_t getSize() const { return m_nSize; }
    // This setter marks its property too, so a clone that keeps size 0 does not do so for want of
    // a mark.
    void setSize(std::int32_t size) { m_nSize = size; markPropertyChanged("size"); }

private:
    std::int32_t m_nPower = 0;
    std::int32_t m_nSize = 0;
};

// A class without a script name of its own: created and cloned as a Tracer.
class QuietTracer : public Tracer
{
public:
    static const ZEPH::StringName& staticTypeName()
    {
        static const ZEPH::StringName s_name("QuietTracer");
        return s_name;
    }
    const ZEPH::StringName& getTypeName() const override { return staticTypeName(); }
};

class Unmakeable : public Instance
{
public:
    // Left pure so that the class stays abstract: it can be registered by name, but no object of
    // it can be constructed.
    virtual void mustOverride() = 0;
};

void registerTestClasses()
{
    // The registrations outlast a single case, so later calls return early. A second pass would
    // register Unmakeable again, while its warning is expected exactly once in the process.
    static bool s_done = false;
    if (s_done)
        return;
    s_done = true;
    // The order matters: QuietTracer names Tracer as its parent, and the class order case expects
    // Unmakeable to get a higher number than Tracer.
    INSTANCE_BINDER::registerInstanceCreator<Tracer>("Tracer", "Instance", "Tracer", true, nullptr);
    INSTANCE_BINDER::bindProperty<Tracer>("Tracer", "power", &Tracer::setPower, &Tracer::getPower);
    INSTANCE_BINDER::bindProperty<Tracer>("Tracer", "size", &Tracer::setSize, &Tracer::getSize);
    // Only the link to the parent class is added, with no creator, so cloning a QuietTracer has to
    // fall back on Tracer.
    ClassDB::addClass("QuietTracer", "Tracer");
    INSTANCE_BINDER::registerInstanceCreator<Unmakeable>("Unmakeable", "Instance", "Unmakeable", true, nullptr);
}

class InstanceCreation : public InstanceTest::InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        registerTestClasses();
        g_attachments.clear();
    }

    Tracer* tracer(const char* name, Instance* parent = nullptr)
    {
        Tracer* made = make<Tracer>();
        // Named before it is attached, so the parent-changed notification records the right name.
        made->setName(name);
        made->setParent(parent);
        return made;
    }

    // Remembers a clone's subtree so the fixture destroys it.
    void own(Instance* root)
    {
        // getDescendants does not include the root, so its id is added separately.
        owned.push_back(root->getRuntimeID());
        for (Instance* below : root->getDescendants())
            owned.push_back(below->getRuntimeID());
    }

    // The table form of root's children, written by the script as nested text with sorted keys;
    // "id" is left out, as it differs on every run.
    std::string tableForm(Instance* root)
    {
        LUA_REGISTER::TableVisitor table = LUA_REGISTER::TableVisitor::newTable(L);
        root->getAllChildrenAsTable(table);
        // pairs has no fixed order, so the keys are sorted to make equal trees give equal text.
        // They are compared through tostring because Lua raises an error when a number is compared
        // with a string. As text, 10 sorts before 2, so child entries stay in list order only up
        // to nine children.
        luaL_dostring(L, R"(
            function dump(t)
                if type(t) ~= "table" then return tostring(t) end
                local keys = {}
                for k in pairs(t) do if k ~= "id" then keys[#keys + 1] = k end end
                table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
                local out = {}
                for _, k in ipairs(keys) do out[#out + 1] = tostring(k) .. "=" .. dump(t[k]) end
                return "{" .. table.concat(out, ",") .. "}"
            end)");
        lua_getglobal(L, "dump");
        table.push(L);
        lua_call(L, 1, 1);
        // Copied into a std::string before the pop, because Lua may collect the string once it is
        // off the stack.
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    // Builds the subtree the table form describes under parent, as a script would.
    void rebuild(Instance* parent, int tableIndex)
    {
        // The loop ends at the first index that holds no table, so an empty children table ends it
        // at once. tableIndex must be absolute, as values are pushed above it while it is in use.
        for (lua_Integer i = 1; lua_rawgeti(L, tableIndex, i) == LUA_TTABLE; ++i)
        {
            const int entry = lua_gettop(L);
            lua_getfield(L, entry, "class");
            Instance* made = Instance::createInstance(lua_tostring(L, -1));
            lua_pop(L, 1);
            owned.push_back(made->getRuntimeID());
            lua_getfield(L, entry, "properties");
            // Each round pops the value and leaves the key, which lua_next needs to find the next
            // pair. The keys are property names, already strings, so lua_tostring does not convert
            // them in place and disturb the traversal.
            for (lua_pushnil(L); lua_next(L, -2) != 0; lua_pop(L, 1))
                made->setProperty(lua_tostring(L, -2), lua_tostring(L, -1));
            lua_pop(L, 1);
            made->setParent(parent);
            lua_getfield(L, entry, "children");
            rebuild(made, lua_gettop(L));
            // Drops the children table and the entry, so the stack is level again for the next
            // index.
            lua_pop(L, 2);
        }
        // The lookup that ended the loop pushed its value as well.
        lua_pop(L, 1);
    }
};
}

TEST_F(InstanceCreation, CreatesByScriptNameAndRefusesUnknownNames)
{
    Instance* made = Instance::createInstance("Tracer");
    ASSERT_NE(made, nullptr);
    owned.push_back(made->getRuntimeID());
    EXPECT_EQ(made->getTypeName().str(), "Tracer");
    EXPECT_EQ(made->getParent(), nullptr);
    EXPECT_EQ(Instance::getByRuntimeId(made->getRuntimeID()), made);

    // Three ways to fail: an empty name, a name never registered, and a registered class that
    // cannot be constructed.
    for (const char* unknown : {"", "NoSuchClass", "Unmakeable"})
    {
        SCOPED_TRACE(unknown);
        // For the empty name the line has two spaces in a row, "Instance::createInstance  failed".
        const std::string line = std::string("Instance::createInstance ") + unknown + " failed";
        const std::size_t before = LogCapture::countContaining(line);
        EXPECT_EQ(Instance::createInstance(unknown), nullptr);
        EXPECT_EQ(LogCapture::countContaining(line), before + 1);
    }
    // Warned when the class was registered, in whichever case set up first.
    EXPECT_EQ(LogCapture::countContainingInProcess(
                  "Instance class 'Unmakeable' is bound with creatable(true) but it's not constructible"),
              1u);
}

TEST_F(InstanceCreation, ClassOrderNumbersFollowRegistration)
{
    const Instance::ClassOrderMap classes = Instance::getInstanceClasses();
    ASSERT_EQ(classes.count("Instance"), 1u);
    EXPECT_EQ(classes.at("Instance"), 1);
    // Only the order of the test classes is checked, so other registrations may come between them.
    EXPECT_GT(classes.at("Tracer"), classes.at("Instance"));
    EXPECT_GT(classes.at("Unmakeable"), classes.at("Tracer"));
}

TEST_F(InstanceCreation, CloneCopiesTheTreeBreadthFirstWithItsModifiedProperties)
{
    Tracer* a = tracer("A");
    Tracer* b = tracer("B", a);
    tracer("C", a);
    Tracer* d = tracer("D", b);
    a->setPower(7);
    a->setSize(9);
    a->setIsLockedInEditor(true);
    a->setAttribute("colour", "red");
    a->addToGroup("team", true);
    d->setPower(3);
    // Building the source tree recorded attachments too; from here on the list holds only those
    // made by clone.
    g_attachments.clear();

    Instance* copy = a->clone();
    ASSERT_NE(copy, nullptr);
    own(copy);
    // Created A', B', C', D' (runtime ids count up), attached B', C', D': the root stays parentless.
    const Instance::InstanceList all{copy, copy->getChildAt(0), copy->getChildAt(1),
                                     copy->getChildAt(0)->getChildAt(0)};
    // Consecutive ids in the order A, B, C, D show the breadth-first walk. A depth-first one would
    // create D before C, and the step from B to C would be 2.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_EQ(all[i]->getRuntimeID(), all[i - 1]->getRuntimeID() + 1);
    EXPECT_EQ(g_attachments, (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(copy->getFullName(), "A");
    EXPECT_EQ(all[3]->getFullName(), "A/B/D");
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getScene(), nullptr);

    auto* root = static_cast<Tracer*>(copy);
    EXPECT_EQ(root->getPower(), 7);
    EXPECT_EQ(root->getSize(), 0);           // never copied
    EXPECT_NE(root->getInstanceID(), a->getInstanceID());
    EXPECT_TRUE(root->getIsLockedInEditor());
    EXPECT_EQ(static_cast<Tracer*>(all[3])->getPower(), 3);
    EXPECT_EQ(static_cast<Tracer*>(all[1])->getPower(), 0);
    EXPECT_EQ(root->getAttribute("colour"), ""); // attributes and groups stay behind
    EXPECT_FALSE(root->isInGroup("team"));
}

TEST_F(InstanceCreation, CloneOfAClassWithoutItsOwnScriptNameUsesItsAncestors)
{
    QuietTracer* quiet = make<QuietTracer>();
    quiet->setName("quiet");
    Instance* copy = quiet->clone();
    ASSERT_NE(copy, nullptr);
    own(copy);
    // The copy is a plain Tracer, not a QuietTracer, yet it still gets the name.
    EXPECT_EQ(copy->getTypeName().str(), "Tracer");
    EXPECT_EQ(copy->getName(), "quiet");
}

TEST_F(InstanceCreation, AMemberWithoutCreatorIsLeftOutWithItsSubtree)
{
    Tracer* a = tracer("A");
    Instance* plain = make<InstanceTest::WorldObject>(); // its class has no script name of its own
    // With an empty parent there is no ancestor whose creator could stand in, unlike QuietTracer.
    ClassDB::addClass("Orphan", "");
    struct Orphan : Instance
    {
        const ZEPH::StringName& getTypeName() const override
        {
            static const ZEPH::StringName s_name("Orphan");
            return s_name;
        }
    };
    Instance* orphan = make<Orphan>();
    orphan->setParent(a);
    // A Tracer could be created by itself, but it is dropped because the parent it hangs from has
    // no copy.
    tracer("under orphan", orphan);
    tracer("kept", a);
    (void)plain;

    Instance* copy = a->clone();
    ASSERT_NE(copy, nullptr);
    own(copy);
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_EQ(copy->getChildAt(0)->getName(), "kept");
}

TEST_F(InstanceCreation, TableFormWritesChildrenAndRoundTrips)
{
    Tracer* a = tracer("A");
    Tracer* b = tracer("B", a);
    Tracer* c = tracer("C", a);
    tracer("D", b);
    c->setPower(5);
    b->setPower(4);
    b->setPower(0); // back to its default: still written, its modified bit stays set

    // Marking one property sizes the value store with every bit set, so all listed properties
    // of a touched instance are written (the hidden custom carrier never is).
    const auto properties = [](const char* name, const char* power) {
        // The names stand in the sorted order that dump produces.
        return std::string("properties={isLockedInEditor=false,isSelectInEditor=false,isVisibleInEditor=true,name=") +
               name + ",power=" + power + ",size=0}";
    };
    const std::string form = tableForm(a);
    EXPECT_EQ(form, "{1={children={1={children={},class=Tracer," + properties("D", "0") + "}},class=Tracer," +
                        properties("B", "0") + "},2={children={},class=Tracer," + properties("C", "5") + "}}");
    EXPECT_EQ(tableForm(a->getChildAt(1)), "{}");

    // The list form: the same entries without children, in list order.
    LUA_REGISTER::TableVisitor list = LUA_REGISTER::TableVisitor::newTable(L);
    // C is passed before B, the reverse of their order in the tree, so the result shows which
    // order is followed.
    Instance::getListAsTable({c, b}, list);
    list.push(L);
    lua_setglobal(L, "list");
    EXPECT_EQ(eval("list[1].properties.name .. list[2].properties.name .. tostring(list[1].children)"), "CBnil");

    LUA_REGISTER::TableVisitor table = LUA_REGISTER::TableVisitor::newTable(L);
    a->getAllChildrenAsTable(table);
    // The table form holds only the children, so the root is made by hand.
    Tracer* rebuilt = tracer("A");
    table.push(L);
    rebuild(rebuilt, lua_gettop(L));
    EXPECT_EQ(tableForm(rebuilt), form);
}
