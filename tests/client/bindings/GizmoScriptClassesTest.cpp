/*
 * Drives the gizmo script classes from Lua and compares what the scripts see with the native
 * objects behind them. Scripts leave their gizmos in short-named globals; the tests read those
 * globals back as native pointers, check them, and the fixtures' teardown deletes whatever the
 * globals still reach. One fixture works with a gizmo host and a fixed camera, the other with a
 * world of instances whose ids the align gizmo stores. The axis colours are static state shared
 * between gizmos, so the first fixture saves them before a test and writes them back afterwards.
 */
#include "client/bindings/EngineObjectScriptClasses.h"

#include "client/gizmo/GizmoTransformAlign.h"
#include "client/gizmo/GizmoTransformMove.h"
#include "client/gizmo/GizmoTransformRotate.h"
#include "client/gizmo/GizmoTransformScale.h"
#include "engine/gizmo/GizmoLight.h"
#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/InstanceReference.h"
#include "logic/movable/MovableNode.h"
#include "logic/nodes/Folder.h"
#include "logic/world/BasePart.h"
#include "tests/client/gizmo/GizmoTestHost.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/instance/InstanceTestSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// The gizmo classes as the editor's scripts use them, with a registered host and the gizmo
// tests' camera.
class GizmoScriptClasses : public ::testing::Test
{
protected:
    // The colours are copied before a script can change them, and lua.init() comes before the open
    // calls because those register into its state.
    void SetUp() override
    {
        LogCapture::install();
        // Picking tests turn world points into window points through this camera, so its pose has
        // to be the same each time. Their points lie in the plane z = 0, which this view faces.
        TestSupport::lookDownMinusZ(*Camera::getActiveCamera());
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = GizmoTransformBase::getColour(i);
        lua.init();
        GameClient::openGizmoScriptClasses(lua.getState());
        GameClient::openGizmoTransformMoveScriptClass(lua.getState());
        GameClient::openGizmoTransformScaleScriptClass(lua.getState());
        GameClient::openGizmoTransformRotateScriptClass(lua.getState());
        GameClient::openGizmoTransformAlignScriptClass(lua.getState());
        GameClient::openGizmoLightScriptClass(lua.getState());
    }
    void TearDown() override
    {
        // The colours are every gizmo's: the next test starts from the same ones.
        for (std::size_t i = 0; i < colours.size(); ++i)
            GizmoTransformBase::setAxisColor(static_cast<std::int64_t>(i), colours[i]);
        // A gizmo is deleted here only if a test left it under one of these globals, so a test
        // that uses another name must free its gizmo itself. This runs while the Lua state and the
        // host still exist, as members are destroyed after TearDown.
        for (const char* name : {"g", "r", "m", "s", "a"})
        {
            lua_getglobal(lua.getState(), name);
            // tryRead gives null for a gizmo already destroyed, and deleting null does nothing, so
            // a test may destroy its gizmo and leave the global set.
            delete LUA_REGISTER::ObjectConversion<GizmoTransformBase>::tryRead(lua.getState(), -1);
            lua_pop(lua.getState(), 1);
        }
    }

    std::string run(const std::string& code) { return TestSupport::runLua(lua.getState(), code); }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    // Gives the native gizmo behind a global, or null once it is destroyed. The pop leaves the
    // stack as it was; the pointer is to the gizmo itself, not to the stack slot, and the caller
    // deletes it only if TearDown then finds the proxy dead.
    template <typename T>
    T* global(const char* name)
    {
        lua_getglobal(lua.getState(), name);
        T* gizmo = LUA_REGISTER::ObjectConversion<T>::tryRead(lua.getState(), -1);
        lua_pop(lua.getState(), 1);
        return gizmo;
    }
    // The window point over a world point.
    static std::string screenOf(const Vector3& world)
    {
        const Vector3 screen = GizmoTransformBase::worldToScreen(world);
        // Builds the point as Lua source, to be pasted into a call: a screen point of 12.5, 40
        // becomes {x = 12.500000, y = 40.000000}. The depth is dropped, as a touch has two
        // coordinates.
        return "{x = " + std::to_string(screen.x) + ", y = " + std::to_string(screen.y) + "}";
    }

    std::array<Vector3, GizmoTransformBase::ColourCount> colours{};
    // Declared before lua and so destroyed after it: the host is still there while the Lua state
    // closes.
    TestSupport::GizmoTestHost host;
    LUA_REGISTER::LuaEngine lua;
};

TEST_F(GizmoScriptClasses, ACreatedGizmoHasItsKindsClassAndTheBaseNames)
{
    ASSERT_EQ(run("g = GizmoLight.create()"), "");
    auto* light = global<GizmoLight>("g");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(eval("getmetatable(g) == GizmoLight"), "true");
    ASSERT_EQ(run("g:setPosition({x = 1, y = 2, z = 3}) g:setRotationXYZ({x = 0, y = 90, z = 0}) g:setMoveInterval(0.5)"), "");
    EXPECT_EQ(eval("g:getPosition().x .. ' ' .. g:getPosition().y .. ' ' .. g:getPosition().z"), "1.0 2.0 3.0");
    // Adding 0.5 and flooring rounds to the nearest degree, so an angle that comes back as
    // 89.99999 still counts as 90.
    EXPECT_EQ(eval("math.floor(g:getRotationXYZ().y + 0.5)"), "90");
    EXPECT_EQ(eval("math.type(g:getId())"), "integer");
    EXPECT_EQ(light->getMoveInterval(), 0.5f);

    // Starts from a real id, so that the nil selection is seen to clear it and not merely to leave
    // a default in place.
    light->setLightInstanceId(5);
    ASSERT_EQ(run("g:setSelect(nil)"), "");
    EXPECT_EQ(light->getLightInstanceId(), GizmoLight::NoLight);

    ASSERT_EQ(run("r = GizmoTransformRotate.createWithParameter(4, 80)"), "");
    EXPECT_EQ(eval("getmetatable(r) == GizmoTransformRotate"), "true");
    // Another kind's member refuses the gizmo.
    EXPECT_NE(run("GizmoLight.setSelect(r, nil)").find("type does not match. stack index 1"), std::string::npos);
    // The dot passes no gizmo at all, which raises a different error from a gizmo of the wrong
    // kind.
    EXPECT_NE(run("r.getPosition()").find("no class at first argument"), std::string::npos);
}

// What fills the live gizmos up to the bound without a drawable.
class FillerGizmo : public GizmoTransformBase
{
public:
    // Both overrides are empty: constructing a filler raises the live count, and that is all the
    // test wants of it.
    bool touchBegin(const Vector2& /*screen*/) override { return false; }
    void render(float /*partialTick*/) override {}
};

TEST_F(GizmoScriptClasses, EveryCreateIsRefusedWhileTheMostGizmosLive)
{
    std::vector<std::unique_ptr<FillerGizmo>> fillers;
    // Counts from the gizmos already alive instead of from zero, so the loop stops exactly at the
    // bound. The fillers are freed when the test body ends, before TearDown.
    while (GizmoTransformBase::liveCount() < 1024)
        fillers.push_back(std::make_unique<FillerGizmo>());
    const char* const creates[] = {
        "GizmoTransformMove.create()",         "GizmoTransformMove.createWithParameter(3, 1, 1, 1, 1, 1)",
        "GizmoTransformScale.create()",        "GizmoTransformScale.createWithParameter(3, 1, 1, 1, 1, 1)",
        "GizmoTransformRotate.create()",       "GizmoTransformRotate.createWithParameter(4, 80)",
        "GizmoTransformAlign.create()",        "GizmoLight.create()",
    };
    for (const char* create : creates)
    {
        SCOPED_TRACE(create);
        EXPECT_EQ(eval(create), "nil");
    }
    // One message is expected for each of the eight calls. The total is compared, not a
    // difference, so the capture may hold no such message from before.
    EXPECT_EQ(LogCapture::countContaining("gizmo create refused: 1024 gizmos are alive"), std::size(creates));
    // With one filler gone 1023 gizmos live, and the next create brings the count back to 1024:
    // the bound itself can be reached, only going past it is refused.
    fillers.pop_back();
    ASSERT_EQ(run("g = GizmoLight.create()"), "");
    EXPECT_NE(global<GizmoLight>("g"), nullptr);
}

TEST_F(GizmoScriptClasses, TheVirtualMembersReachTheGizmosOwnKind)
{
    ASSERT_EQ(run("r = GizmoTransformRotate.create() g = GizmoLight.create()"), "");
    // The world length that covers 64 pixels at the origin, used as the radius of the rotate
    // gizmo's rings.
    const float radius = GizmoTransformBase::pixelsToWorld(Vector3::ZERO, 64.0f);
    // 0.785398 is a quarter of pi, so the point is about (0.707, 0.707, 0) times the radius: on
    // the ring about Z and midway between the X and Y axes, away from where the other rings cross
    // it.
    const std::string onRing = screenOf(Vector3(std::cos(0.785398f), std::sin(0.785398f), 0.0f) * radius);
    // On the ring about Z the rotate gizmo's pick takes the touch; the light gizmo, with no
    // light, takes none.
    EXPECT_EQ(eval("r:touchBegin(" + onRing + ")"), "true");
    // Read before the touch ends, so the record shows what starting it caused.
    EXPECT_EQ(host.takeCalls(), "begin0");
    // The drag is ended first, so that the refusal further down comes from the pick and not from a
    // touch still in progress.
    ASSERT_EQ(run("r:touchEnded(" + onRing + ")"), "");
    EXPECT_EQ(eval("g:touchBegin(" + onRing + ")"), "false");
    // (2, 2) times the radius lies about 2.83 radii from the centre, some 181 pixels against the
    // ring's 64, so the touch misses.
    EXPECT_EQ(eval("r:touchBegin(" + screenOf(Vector3(2.0f, 2.0f, 0.0f) * radius) + ")"), "false");

    auto* rotate = global<GizmoTransformRotate>("r");
    ASSERT_NE(rotate, nullptr);
    ASSERT_EQ(run("r:setShowAxis(2.9)"), "");
    // The script's 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(rotate->getRenderables().front()->soloPart, 2);
}

TEST_F(GizmoScriptClasses, TheColourSettersWriteTheSharedTableAndNothingOutsideIt)
{
    ASSERT_EQ(run("r = GizmoTransformRotate.create()"), "");
    ASSERT_EQ(run("r:setAxisColor(1, {x = 0.1, y = 0.2, z = 0.3})"), "");
    // Set through one gizmo, read through the static getter: the colour belongs to the shared
    // table. Exact comparison works because Lua's 0.1 narrows to the same float as 0.1f.
    EXPECT_EQ(GizmoTransformBase::getColour(1), Vector3(0.1f, 0.2f, 0.3f));
    ASSERT_EQ(run("r:setHighLightColor({x = 0.5, y = 0.5, z = 0.5})"), "");
    EXPECT_EQ(GizmoTransformBase::getColour(GizmoTransformBase::HighlightColour), Vector3(0.5f, 0.5f, 0.5f));

    std::array<Vector3, GizmoTransformBase::ColourCount> before{};
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = GizmoTransformBase::getColour(i);
    // Taken as a baseline, so that the check below counts just the three refusals.
    const std::size_t errors = LogCapture::countContaining("is outside 0 to 3");
    // 2^32 + 1 would land on axis 1 if the index were cut to 32 bits.
    for (const char* axis : {"7", "-1", "4294967297"})
    {
        SCOPED_TRACE(axis);
        ASSERT_EQ(run(std::string("r:setAxisColor(") + axis + ", {x = 9, y = 9, z = 9})"), "");
    }
    EXPECT_EQ(LogCapture::countContaining("is outside 0 to 3"), errors + 3);
    // The whole table is compared, so a write that landed on another entry would show as well.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(GizmoTransformBase::getColour(i), before[i]);
}

TEST_F(GizmoScriptClasses, AGizmoDestroyedUnderItsProxyRaisesTheHandleError)
{
    // Assigning a proxy copies a reference, so both names share one handle and must fail together
    // once the gizmo is gone.
    ASSERT_EQ(run("r = GizmoTransformRotate.create() kept = r"), "");
    // Listed with the host to show that destroy also takes the gizmo off the host's list, which
    // would otherwise keep a dangling pointer.
    host.current.push_back(global<GizmoTransformBase>("r"));
    ASSERT_EQ(run("r:destroy()"), "");
    EXPECT_TRUE(host.current.empty());
    for (const char* call : {"r:destroy()", "kept:getPosition()", "r:touchBegin({x = 1, y = 1})"})
    {
        SCOPED_TRACE(call);
        EXPECT_NE(run(call).find("access object by invalid handle. stack index 1"), std::string::npos);
    }
    // The kinds' own members check the handle as the base's do.
    ASSERT_EQ(run("m = GizmoTransformMove.create() a = GizmoTransformAlign.create()"), "");
    host.current = {global<GizmoTransformBase>("m"), global<GizmoTransformBase>("a")};
    ASSERT_EQ(run("m:destroy() a:destroy()"), "");
    for (const char* call : {"m:setMoveInterval(1)", "a:setAlignStyle(1)", "a:setSelect({})"})
    {
        SCOPED_TRACE(call);
        EXPECT_NE(run(call).find("access object by invalid handle. stack index 1"), std::string::npos);
    }
    // A gizmo made afterwards is not reached through the old proxy.
    ASSERT_EQ(run("g = GizmoLight.create()"), "");
    // The allocator may give the new gizmo the address of the destroyed one, so an address alone
    // could not tell them apart.
    EXPECT_NE(run("kept:getPosition()").find("access object by invalid handle"), std::string::npos);
    // This null is also what keeps TearDown from deleting the same gizmo a second time.
    EXPECT_EQ(global<GizmoTransformBase>("r"), nullptr);
}

TEST_F(GizmoScriptClasses, MoveAndScaleKeepTheirOnScreenSizesByHowTheyWereMade)
{
    struct Case
    {
        const char* code;
        float sizePx;
        float pickWidthPx;
        const char* className;
    };
    // The sizes follow from which function made the gizmo, not from its arguments: create gives 64
    // and 5 pixels, createWithParameter twice that, with 6 axes as with 3.
    const Case cases[] = {
        {"m = GizmoTransformMove.create()", 64.0f, 5.0f, "GizmoTransformMove"},
        {"m = GizmoTransformMove.createWithParameter(6, 0.03, 0.4, 1.2, 0.1, 0.2, true, false)", 128.0f, 10.0f,
         "GizmoTransformMove"},
        {"m = GizmoTransformScale.create()", 64.0f, 5.0f, "GizmoTransformScale"},
        {"m = GizmoTransformScale.createWithParameter(3, 0.03, 0.4, 1.2, 0.06, true)", 128.0f, 10.0f,
         "GizmoTransformScale"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(run(c.code), "");
        auto* gizmo = global<GizmoTransformBase>("m");
        ASSERT_NE(gizmo, nullptr);
        EXPECT_EQ(eval(std::string("getmetatable(m) == ") + c.className), "true");
        EXPECT_EQ(gizmo->getSizePx(), c.sizePx);
        EXPECT_EQ(gizmo->getPickWidthPx(), c.pickWidthPx);
        // The next case reuses the name, and overwriting the global would leave this gizmo out of
        // TearDown's reach. If an assertion stops the test earlier, the global is still set and
        // TearDown deletes it.
        delete gizmo;
        ASSERT_EQ(run("m = nil"), "");
    }

    ASSERT_EQ(run("m = GizmoTransformMove.createWithParameter(3, 0.03, 0.4, 1.2, 0.1, 0.2, true, false)"
                  " m:setMoveInterval(0.5)"),
              "");
    auto* move = global<GizmoTransformMove>("m");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getAxisCount(), 3u);
    // The three one-axis handles beside the arrows.
    EXPECT_EQ(move->getRenderables().size(), 4u);
    EXPECT_EQ(move->getMoveInterval(), 0.5f);
    ASSERT_EQ(run("s = GizmoTransformScale.create() s:setScaleInterval(0.25)"), "");
    EXPECT_EQ(global<GizmoTransformScale>("s")->getScaleInterval(), 0.25f);
    // An axis count the handles cannot be laid out for gives nil; 2^32 + 6 is not 6.
    EXPECT_EQ(eval("GizmoTransformMove.createWithParameter(4294967302, 0.03, 0.4, 1.2, 0.1, 0.2, false, false)"), "nil");
    // The scale gizmo takes 3 in the cases above; 5 is refused with nil and not with a Lua error.
    EXPECT_EQ(eval("GizmoTransformScale.createWithParameter(5, 0.03, 0.4, 1.2, 0.06, false)"), "nil");
}

// A movable node with no shape of its own.
class PlainNode : public QUADRON::MovableNode
{
public:
    // An empty result is enough, as the tests use the node just for its runtime id.
    QUADRON::SweepResult sweep(const Vector3&, const Vector3&) override { return {}; }
};

// A part with no shape of its own.
class PlainPart : public QUADRON::BasePart
{
protected:
    // Leaves the shape pointer as it was passed in; the test needs only the part's transform.
    void createCollisionShape(std::shared_ptr<btCollisionShape>&) override {}
};

// The align gizmo over a world whose instances scripts hold.
class GizmoAlignInstances : public InstanceTest::InstanceFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because it provides L, into which the classes are opened.
        InstanceFixture::SetUp();
        GameClient::openGizmoScriptClasses(L);
        GameClient::openGizmoTransformAlignScriptClass(L);
    }
    void TearDown() override
    {
        // The gizmo is read through L, so it is deleted before the base fixture's teardown runs.
        lua_getglobal(L, "a");
        delete LUA_REGISTER::ObjectConversion<GizmoTransformBase>::tryRead(L, -1);
        lua_pop(L, 1);
        InstanceFixture::TearDown();
    }
    std::string run(const std::string& code) { return TestSupport::runLua(L, code); }
    void setGlobal(const char* name, QUADRON::Instance* instance)
    {
        LUA_REGISTER::pushInstance(L, instance);
        lua_setglobal(L, name);
    }
};

TEST_F(GizmoAlignInstances, TheSettersKeepBytesAMaskAndNullsForOtherKinds)
{
    auto* movable = make<PlainNode>();
    auto* folder = make<QUADRON::Folder>();
    setGlobal("movable", movable);
    setGlobal("folder", folder);

    ASSERT_EQ(run("a = GizmoTransformAlign.create() a:setShow(true)"), "");
    lua_getglobal(L, "a");
    auto* align = LUA_REGISTER::ObjectConversion<GizmoTransformAlign>::tryRead(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(eval("a:isShow()"), "true");
    // Each nonzero component sets its axis bit, whatever its sign: 0, 2, -1 gives 0 + 2 + 4 = 6.
    // Style and coord keep the low byte: 257 - 256 = 1 and -254 + 256 = 2.
    ASSERT_EQ(run("a:setAlignAxis({x = 0, y = 2, z = -1}) a:setAlignStyle(257) a:setAlignCoord(-254) "
                  "a:setAlignObject(2.5)"),
              "");
    EXPECT_EQ(align->getAlignAxes(), 6);
    EXPECT_EQ(align->getAlignStyle(), 1);
    EXPECT_EQ(align->getAlignCoord(), 2);
    // A float without an integer value reads 0.
    EXPECT_EQ(align->getAlignObject(), 0);

    // The folder is an instance but not a movable one; it is stored as 0 in its own place, so the
    // list keeps the length and order of the script's table.
    ASSERT_EQ(run("a:setSelect({movable, folder})"), "");
    const std::vector<std::int64_t> expected{movable->getRuntimeID(), 0};
    EXPECT_EQ(align->getSelectionIds(), expected);
    // Set to a real id first, so that the folder afterwards is seen to replace it with 0.
    ASSERT_EQ(run("a:setAlignActive(movable)"), "");
    EXPECT_EQ(align->getActiveObjectId(), movable->getRuntimeID());
    ASSERT_EQ(run("a:setAlignActive(folder)"), "");
    EXPECT_EQ(align->getActiveObjectId(), 0);
    // An instance of another kind is accepted and stored as 0, but a value that is no instance
    // raises an error.
    EXPECT_NE(run("a:setAlignActive(5)").find("table expected, got number"), std::string::npos);
    // The first element is valid and the second is not: the call must fail without having stored
    // the first.
    EXPECT_NE(run("a:setSelect({movable, 'x'})").find("table expected, got string"), std::string::npos);
    // A refused call leaves the earlier selection.
    EXPECT_EQ(align->getSelectionIds(), expected);
}

// A selection's length is the script's own number: one larger than any array a script could
// hold is refused before anything is sized by it, and the selection stays.
TEST_F(GizmoAlignInstances, ASelectionLongerThanAnyArrayIsRefused)
{
    auto* movable = make<PlainNode>();
    setGlobal("movable", movable);
    ASSERT_EQ(run("a = GizmoTransformAlign.create() a:setSelect({movable})"), "");
    lua_getglobal(L, "a");
    auto* align = LUA_REGISTER::ObjectConversion<GizmoTransformAlign>::tryRead(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(align, nullptr);
    const std::size_t refusals = LogCapture::countContaining("GizmoTransformAlign:setSelect");
    // The __len metamethod lets an empty table claim a length. 2^31 is one more than a signed
    // 32-bit integer holds, so the refusal has to come before the length is narrowed.
    for (const char* length : {"2^50", "2^31"})
    {
        SCOPED_TRACE(length);
        EXPECT_NE(run(std::string("a:setSelect(setmetatable({}, {__len = function() return ") + length + " end}))"),
                  "");
    }
    EXPECT_EQ(LogCapture::countContaining("GizmoTransformAlign:setSelect"), refusals + 2);
    EXPECT_EQ(align->getSelectionIds(), std::vector<std::int64_t>{movable->getRuntimeID()});
}

// A part's world rotation turns the gizmo; its position stays the gizmo's own, and nil changes
// nothing.
TEST_F(GizmoAlignInstances, SetNodeTakesAPartsRotationOnly)
{
    auto* part = make<PlainPart>();
    // Differs from the gizmo's own (1, 2, 3) in every coordinate, so a copied position would show.
    part->setPosition(Vector3(7, 8, 9));
    part->setRotation(Vector3(0, 90, 0));
    setGlobal("part", part);
    ASSERT_EQ(run("a = GizmoTransformAlign.create() a:setPosition({x = 1, y = 2, z = 3}) a:setNode(part)"), "");
    // The assert runs inside Lua and raises on a mismatch, so an empty result means that it held.
    EXPECT_EQ(run("assert(math.floor(a:getRotationXYZ().y + 0.5) == 90)"), "");
    EXPECT_EQ(run("assert(a:getPosition().x == 1 and a:getPosition().z == 3)"), "");
    // The rotation is first turned back to 0: had nil applied the earlier part again, the angle
    // would read 90.
    ASSERT_EQ(run("a:setRotationXYZ({x = 0, y = 0, z = 0}) a:setNode(nil)"), "");
    EXPECT_EQ(run("assert(math.floor(a:getRotationXYZ().y + 0.5) == 0)"), "");
}
}
