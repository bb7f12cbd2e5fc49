/*
 * Takes a small twin of the logic class Empty through its life: made by the logic name, put into a
 * scene, moved, taken out, deleted, and used from Lua. Each notification reaches EmptyClient
 * through notifyInOrder, and its handler passes the code on to TwinSceneMembership::follow, which
 * works with the flag m_bInClientScene that the cases read through added(). The last case checks
 * LiveNodeList by itself, with plain nodes that carry their own index.
 */
#include "client/scene/RenderableBase.h"
#include "client/scene/SceneClient.h"
#include "client/scene/TwinSceneMembership.h"
#include "client/twin/ClientTwin.h"
#include "client/twin/LiveNodeList.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/nodes/Empty.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/World.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>

namespace
{
using QUADRON::Instance;
using ZEPH::Vector3;

// The twin of a built logic class, drawn as a box one unit about its position.
class EmptyClient : public QUADRON::Empty, public QUADRON::RenderableBase
{
public:
    ~EmptyClient() override { ++destroyed; }

    static const ZEPH::StringName& staticTypeName()
    {
        static const ZEPH::StringName s_name("EmptyClient");
        return s_name;
    }
    static const TypeKeys& getTypeKeys()
    {
        // The twin's name is added to the parent's keys. isKindOf and isA both read this one list,
        // so they can't disagree about a name.
        static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), QUADRON::Empty::getTypeKeys());
        return s_keys;
    }
    static void registerClass()
    {
        static bool s_registered = false;
        // The fixture calls this before every case, but the registration is to happen once a
        // process.
        if (s_registered)
            return;
        s_registered = true;
        // The two names are the twin's and the logic class's. The second is what createInstance is
        // given and what getScriptName returns for the twin.
        QUADRON::ClientTwin::registerTwin<EmptyClient, QUADRON::Empty>(&QUADRON::Empty::registerClass, "EmptyClient",
                                                                       "Empty", true, {});
    }

    const ZEPH::StringName& getTypeName() const override { return staticTypeName(); }
    bool isKindOf(const ZEPH::StringName& key) const override { return containsTypeKey(getTypeKeys(), key); }
    bool isA(const ZEPH::String& className) const override
    {
        return QUADRON::ClientTwin::listsTypeName(getTypeKeys(), className);
    }
    void notification(std::int32_t code, bool reversed) override
    {
        QUADRON::ClientTwin::notifyInOrder<QUADRON::Empty>(*this, code, reversed, &EmptyClient::handleNotification);
    }
    ZEPH::Box getWorldAABB(bool /*includeChildren*/) override
    {
        // Computed from the current position at each call, so it moves with the node: at (3, 4, 5)
        // it reaches from (2.5, 3.5, 4.5) to (3.5, 4.5, 5.5).
        const Vector3& p = getPosition();
        return ZEPH::Box(p - Vector3(0.5f, 0.5f, 0.5f), p + Vector3(0.5f, 0.5f, 0.5f));
    }
    const ZEPH::StringName& getClassName() const override { return staticTypeName(); }

    bool added() const { return m_bInClientScene; }
    // Runs on over all cases of the process, so a check has to compare it with a value taken
    // beforehand.
    static inline int destroyed = 0;

private:
    void handleNotification(std::int32_t code)
    {
        ZEPH_PROFILE_NAMED("QUADRON::EmptyClient::handleNotification");
        // The object is passed twice because it is both the logic node and the thing to be drawn.
        QUADRON::TwinSceneMembership::follow(*this, *this, m_bInClientScene, code,
                                             QUADRON::TwinSceneMembership::PlainCodes);
    }
};

class TwinPattern : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUADRON::registerLogicInstanceClasses();
        // Comes after the logic classes. From here on, creating "Empty" makes an EmptyClient.
        EmptyClient::registerClass();
        world = std::make_unique<QUADRON::World>();
    }

    // Null when nothing was made or the object isn't the twin, so the cast is reached only for the
    // right type. The caller owns the result, and has to mark it removed and delete it.
    EmptyClient* createTwin()
    {
        Instance* made = Instance::createInstance("Empty");
        return made != nullptr && made->isKindOf(EmptyClient::staticTypeName()) ? static_cast<EmptyClient*>(made)
                                                                                : nullptr;
    }
    static bool filedAt(QUADRON::SceneClient& scene, EmptyClient* twin, const Vector3& point)
    {
        // Asks for the parts in a box reaching 0.1 to each side of the point, so it finds a twin
        // whose filed box covers that point.
        const auto found = scene.getPartByRange(ZEPH::Box(point - Vector3(0.1f, 0.1f, 0.1f), point + Vector3(0.1f, 0.1f, 0.1f)));
        // The twin has two bases, so it is converted to Instance* to compare the address the scene
        // hands out.
        return std::find(found.begin(), found.end(), static_cast<Instance*>(twin)) != found.end();
    }

    std::unique_ptr<QUADRON::World> world;
};

TEST_F(TwinPattern, CreatingTheLogicClassByNameBuildsTheTwinWhichTheClassDatabaseCallsByItsLogicName)
{
    EmptyClient* twin = createTwin();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getTypeName().str(), "EmptyClient");
    for (const char* name : {"EmptyClient", "Empty", "MovableNode", "Instance"})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(twin->isA(name));
        EXPECT_TRUE(twin->isKindOf(ZEPH::StringName(name)));
    }
    EXPECT_FALSE(twin->isA("Folder"));
    EXPECT_EQ(ClassDB::getScriptName("EmptyClient"), "Empty");
    EXPECT_EQ(ClassDB::getClassInfo("EmptyClient")->parent, ClassDB::getClassInfo("Empty"));

    // The drawing side names the class and its plain bases.
    const QUADRON::RenderableBase& drawing = *twin;
    EXPECT_EQ(drawing.getClassName().str(), "EmptyClient");
    // The qualified call bypasses virtual dispatch and asks that one level for its own name.
    EXPECT_EQ(drawing.RenderableBase::getClassName().str(), "RenderableBase");
    EXPECT_EQ(drawing.CullBase::getClassName().str(), "CullBase");

    // Deleting through the drawing side destroys the whole object.
    const int before = EmptyClient::destroyed;
    twin->markRemoved();
    // RenderableBase is the second base, so the deletion starts from a pointer into the middle of
    // the object. It needs a virtual destructor to reach ~EmptyClient, which the counter confirms.
    delete static_cast<QUADRON::RenderableBase*>(twin);
    EXPECT_EQ(EmptyClient::destroyed, before + 1);
}

TEST_F(TwinPattern, TheTwinJoinsTheClientSceneOnceFollowsItsMovesAndLeavesIt)
{
    QUADRON::SceneClient scene(1, nullptr, world.get());
    EmptyClient* twin = createTwin();
    ASSERT_NE(twin, nullptr);
    // Placed before it enters, so that joining has to file it where it already stands.
    twin->setPosition(Vector3(3.0f, 4.0f, 5.0f));

    // Leaving a scene it never joined changes nothing.
    twin->notification(2, true);
    EXPECT_FALSE(twin->added());

    // Entering the scene sends the notification that makes the twin join; the case doesn't send
    // one itself.
    twin->setScene(&scene);
    EXPECT_TRUE(twin->added());
    EXPECT_TRUE(scene.hasRenderable(twin));
    EXPECT_TRUE(filedAt(scene, twin, Vector3(3.0f, 4.0f, 5.0f)));
    // A second entry adds nothing, and one leave takes it out.
    twin->notification(1, false);
    EXPECT_TRUE(scene.hasRenderable(twin));

    twin->setPosition(Vector3(20.0f, 4.0f, 5.0f));
    EXPECT_TRUE(filedAt(scene, twin, Vector3(20.0f, 4.0f, 5.0f)));
    // The move of 17 units is far longer than the one-unit box, so a hit at the old place could
    // only be a stale entry.
    EXPECT_FALSE(filedAt(scene, twin, Vector3(3.0f, 4.0f, 5.0f)));

    twin->setScene(nullptr);
    EXPECT_FALSE(twin->added());
    EXPECT_FALSE(scene.hasRenderable(twin));
    EXPECT_FALSE(filedAt(scene, twin, Vector3(20.0f, 4.0f, 5.0f)));
    twin->markRemoved();
    delete twin;
}

TEST_F(TwinPattern, ALogicOnlySceneRegistersNothing)
{
    // A plain Scene has no client side to join. The flag stays false, and the move and the leave
    // that follow have to cope with that.
    QUADRON::Scene scene(1, nullptr, world.get());
    EmptyClient* twin = createTwin();
    ASSERT_NE(twin, nullptr);
    twin->setScene(&scene);
    EXPECT_FALSE(twin->added());
    twin->setPosition(Vector3(1.0f, 0.0f, 0.0f));
    twin->setScene(nullptr);
    EXPECT_FALSE(twin->added());
    twin->markRemoved();
    delete twin;
}

TEST_F(TwinPattern, ScriptsFindTheLogicMethodsThroughTheTwinsParentLink)
{
    BindingsTest::addScriptClasses();
    lua_State* L = world->getLuaState();
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
    EmptyClient* twin = createTwin();
    ASSERT_NE(twin, nullptr);
    twin->setPosition(Vector3(1.0f, 2.0f, 3.0f));
    LUA_REGISTER::pushInstance(L, twin);
    lua_setglobal(L, "twin");
    EXPECT_EQ(TestSupport::evalLua(L, "rawget(EmptyClient, '__parent0')"), "Empty");
    // The twin's own table lacks the method, so the call further down has to go through the link
    // to "Empty".
    EXPECT_EQ(TestSupport::evalLua(L, "rawget(EmptyClient, 'getPosition')"), "nil");
    // The script object is of the twin's class, which holds no method of its own.
    EXPECT_EQ(TestSupport::evalLua(L, "tostring(twin):match('^[^%[]*')"), "EmptyClient");
    EXPECT_EQ(TestSupport::evalLua(L, "twin:getPosition().y"), "2.0");
    // The global is cleared before the node is deleted, so no script can reach it by that name
    // afterwards.
    lua_pushnil(L);
    lua_setglobal(L, "twin");
    twin->markRemoved();
    delete twin;
}

// A client-only node kind.
struct LiveNode
{
    // The node's place in its list, written by the list itself; -1 means it is in none.
    std::int32_t liveIndex = -1;
};

TEST(LiveNodeList, LeavingMovesTheLastNodeIntoTheFreedPlace)
{
    QUADRON::ClientTwin::LiveNodeList<LiveNode> list;
    LiveNode a, b, c;
    // The first node joins twice, and the size of 3 shows that the second time is ignored.
    for (LiveNode* node : {&a, &b, &c, &a})
        list.join(*node);
    ASSERT_EQ(list.nodes().size(), 3u);

    // From a, b, c the last node moves into the first place, giving c, b. No other node shifts,
    // but the order isn't kept, and c's index has to change from 2 to 0.
    list.leave(a);
    EXPECT_EQ(a.liveIndex, -1);
    ASSERT_EQ(list.nodes().size(), 2u);
    EXPECT_EQ(list.nodes()[0], &c);
    EXPECT_EQ(c.liveIndex, 0);
    EXPECT_EQ(b.liveIndex, 1);

    // A node not in the list changes nothing; the indices stay good for later removals.
    list.leave(a);
    list.leave(b);
    ASSERT_EQ(list.nodes().size(), 1u);
    EXPECT_EQ(list.nodes()[0], &c);
    // Works only because c's index was corrected when it moved; its old value of 2 would point
    // past the end.
    list.leave(c);
    EXPECT_TRUE(list.nodes().empty());
    EXPECT_EQ(c.liveIndex, -1);
}
}
