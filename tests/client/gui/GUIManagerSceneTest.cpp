// The GUI manager's registry of scene UIs without the library running: what the scripts are told
// when a layout file changes, the drawing order, the layout-window operations, the touches that
// forget a layout, and the pulse and resize reaching every scene UI; and where a scene window's
// quad goes, against scene_window_model.py.

#include "client/gui/GUIManager.h"
#include "client/gui/RegisteredSceneUI.h"
#include "client/gui/SceneWindow.h"
#include "client/script/ClientScriptTarget.h"

#include "tests/client/gui/CommandOutput.h"
#include "tests/client/gui/SceneUIDouble.h"

#include "engine/gui/Touch.h"
#include "engine/gui/TouchManager.h"
#include "engine/scene/Camera.h"
#include "engine/script/LuaEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace GUI
{
namespace
{
using ZEPH::Vector3;

// What the manager saw of each double, in order, shared by all of them.
std::vector<std::string> g_calls;

// A scene UI noting its resizes in g_calls.
class SceneUIDouble : public GUITest::SceneUIDouble
{
public:
    // Top-most is off and visible is on by default, so a test spells out just the flags it is
    // about.
    SceneUIDouble(std::string name, Vector3 position, bool top = false, bool visible = true)
        : GUITest::SceneUIDouble(g_calls, std::move(name), position, top, visible)
    {
    }
};

// Stands in for the running game: it reports a top game object and hands out whatever engine the
// test put in world, which stays null until withScripts() sets it. There is no client engine, so
// script calls can only arrive in the world one.
class WorldTarget : public GameClient::ClientScriptTarget
{
public:
    bool hasTopGameObject() const override { return true; }
    LUA_REGISTER::LuaEngine* getWorldLuaEngine() const override { return world; }
    LUA_REGISTER::LuaEngine* getClientLuaEngine() const override { return nullptr; }
    LUA_REGISTER::LuaEngine* world = nullptr;
};

// Each handler appends one line to the global CALLS table, so the table keeps the order of the
// calls. type(id) is recorded too, because a number and its decimal text would otherwise look the
// same once concatenated.
const char* const kRecorder = "CALLS = {}\n"
                              "function scene_ui_load_layout(file, id)\n"
                              "  CALLS[#CALLS + 1] = 'load ' .. file .. ' ' .. id .. ' ' .. type(id)\n"
                              "end\n"
                              "function scene_ui_unload_layout(id)\n"
                              "  CALLS[#CALLS + 1] = 'unload ' .. id .. ' ' .. type(id)\n"
                              "end\n";

// Stands for a library window: the registry never looks inside one.
CEGUI::Window* fakeWindow(char& byte)
{
    // The address of the caller's byte serves as the window's identity: two bytes give two
    // different windows. The pointer must never be dereferenced, and the byte has to outlive the
    // registration that holds it.
    return reinterpret_cast<CEGUI::Window*>(&byte);
}
}

class GUIManagerSceneTest : public ::testing::Test
{
protected:
    // The log is a global and outlives a test, so each fixture starts by emptying it.
    GUIManagerSceneTest() { g_calls.clear(); }
    ~GUIManagerSceneTest() override
    {
        // The installed target is a member of this fixture and is destroyed right after this body.
        // Taking it out first keeps the global from pointing at a dead object while the manager is
        // torn down.
        GameClient::ClientScriptTarget::install(nullptr);
        ZEPH::Singleton<GUIManager>::destroy();
    }

    // Returns the recorded calls joined by '|', or an empty string when nothing was called. It
    // relies on the CALLS table, so withScripts() must have run before.
    std::string scriptCalls()
    {
        lua_State* L = m_engine.getState();
        luaL_dostring(L, "return table.concat(CALLS, '|')");
        // The text belongs to Lua and is valid while its value is on the stack, so it is copied
        // before the stack is emptied.
        std::string calls = lua_tostring(L, -1);
        lua_settop(L, 0);
        return calls;
    }

    // Starts the engine, loads the recorder and makes the engine reachable through the target, in
    // that order, so no call can arrive before its handlers exist. A failed assertion here leaves
    // this helper only, not the test that called it.
    void withScripts()
    {
        m_engine.init();
        ASSERT_EQ(luaL_dostring(m_engine.getState(), kRecorder), LUA_OK);
        m_target.world = &m_engine;
        GameClient::ClientScriptTarget::install(&m_target);
    }

    // A game that uses the library, which is not started: the scene UIs need none of it.
    GUIManager& manager = *ZEPH::Singleton<GUIManager>::create(true, false);
    LUA_REGISTER::LuaEngine m_engine;
    WorldTarget m_target;
};

TEST_F(GUIManagerSceneTest, ALayoutFileChangeTellsTheScriptsWithTheIdAsDecimalText)
{
    withScripts();
    struct Case
    {
        std::int64_t id;
        const char* oldFile;
        const char* newFile;
        std::string told;
    };
    // An unload is told for a non-empty old file and a load for a non-empty new one, the unload
    // first; equal names tell nothing. The last id is 2^53 + 1, which a double cannot hold: passed
    // as a floating number it would arrive as 9007199254740992, so the text form is what keeps it
    // exact.
    const Case cases[] = {
        {7, "a.layout", "b.layout", "unload 7 string|load b.layout 7 string"},
        {-5, "", "a.layout", "load a.layout -5 string"},
        {12, "a.layout", "", "unload 12 string"},
        {12, "a.layout", "a.layout", ""},
        {9007199254740993, "", "big.layout", "load big.layout 9007199254740993 string"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.oldFile + " -> " + c.newFile);
        // A fresh table for each row, so that a row is compared with its own calls alone.
        luaL_dostring(m_engine.getState(), "CALLS = {}");
        manager.notifySceneUILayoutChange(c.id, c.oldFile, c.newFile);
        EXPECT_EQ(scriptCalls(), c.told);
    }
}

TEST_F(GUIManagerSceneTest, WithoutATopGameObjectNoScriptIsTold)
{
    withScripts();
    // The recorder stays loaded in the engine, so scriptCalls() still works and an empty answer
    // means that no call was made, not that the handlers were absent.
    GameClient::ClientScriptTarget::install(nullptr);
    manager.notifySceneUILayoutReload(3, "a.layout");
    EXPECT_EQ(scriptCalls(), "");
}

TEST_F(GUIManagerSceneTest, VisibleTopMostSceneUIsComeLastFarthestFirst)
{
    SceneUIDouble near("near", Vector3(0, 0, -5), true);
    SceneUIDouble far("far", Vector3(0, 0, -20), true);
    SceneUIDouble middle("middle", Vector3(0, 0, -10), true);
    SceneUIDouble flat("flat", Vector3(0, 0, -1));
    SceneUIDouble hidden("hidden", Vector3(0, 0, -30), true, false);
    SceneUIDouble otherFlat("otherFlat", Vector3(0, 0, -50));
    // The ids are given in another order than the distances, so that sorting by id and sorting by
    // distance yield different lists.
    manager.registerSceneUI(1, &near);
    manager.registerSceneUI(2, &far);
    manager.registerSceneUI(3, &flat);
    manager.registerSceneUI(4, &middle);
    manager.registerSceneUI(5, &hidden);
    manager.registerSceneUI(6, &otherFlat);
    ZEPH::Camera camera(ZEPH::Camera::Perspective, false);
    // With the camera at the origin the distance of each double is the size of its z: 5 for near,
    // 10 for middle, 20 for far.
    camera.setPosition(Vector3::ZERO);

    // Collects the list for one camera and writes it as names. The downcast holds because this
    // test registers nothing but its own doubles.
    const auto names = [&](ZEPH::Camera* seenBy) {
        std::vector<RegisteredSceneUI*> list;
        manager.collectVisibleSceneUIs(list, seenBy);
        std::string text;
        for (RegisteredSceneUI* sceneUI : list)
            text += static_cast<SceneUIDouble*>(sceneUI)->m_name + " ";
        return text;
    };
    // The two that are not top-most come first, in id order 3 and 6, although they lie at
    // distances 1 and 50. The top-most follow from 20 down to 5, so the nearest is drawn last and
    // ends up in front. The hidden one is left out although it is the farthest.
    EXPECT_EQ(names(&camera), "flat otherFlat far middle near ");
    // Without a camera the top-most ones keep their id order.
    EXPECT_EQ(names(nullptr), "flat otherFlat near far middle ");
}

// A saved layout is reloaded by every scene UI that shows it, in id order, and by no other.
TEST_F(GUIManagerSceneTest, SavingALayoutTellsEverySceneUIThatShowsItInIdOrder)
{
    withScripts();
    // Adds a third handler to the recorder's two. tostring() is needed because the window may be
    // nil, which Lua refuses to concatenate.
    ASSERT_EQ(luaL_dostring(m_engine.getState(), "function window_event(name, window)\n"
                                                 "  CALLS[#CALLS + 1] = name .. ' ' .. tostring(window)\n"
                                                 "end"),
              LUA_OK);
    SceneUIDouble shows("shows", Vector3::ZERO), other("other", Vector3::ZERO), showsToo("showsToo", Vector3::ZERO);
    shows.m_layoutFile = "a.layout";
    other.m_layoutFile = "b.layout";
    showsToo.m_layoutFile = "a.layout";
    manager.registerSceneUI(9, &showsToo);
    manager.registerSceneUI(3, &shows);
    manager.registerSceneUI(5, &other);
    manager.saveLayout("a.layout");
    // One event for each of the two doubles showing a.layout and none for the one showing
    // b.layout. The doubles have no script window to pass, hence the nil.
    EXPECT_EQ(scriptCalls(), "ReloadLayout nil|ReloadLayout nil");
    luaL_dostring(m_engine.getState(), "CALLS = {}");
    manager.saveLayout("unused.layout");
    // Layout names are compared exactly, case included, so "A.layout" does not match the doubles
    // that show "a.layout".
    manager.saveLayout("A.layout");
    EXPECT_EQ(scriptCalls(), "");
}

TEST_F(GUIManagerSceneTest, LayoutWindowsAreSetOnlyOnRegisteredIdsAndALaterRegistrationReplaces)
{
    char layout = 0;
    SceneUIDouble first("first", Vector3::ZERO);
    SceneUIDouble second("second", Vector3::ZERO);
    // For an id nobody registered, setting and clearing answer false and the getter answers null;
    // the failed set does not create an entry.
    EXPECT_FALSE(manager.setSceneUILayoutWindow(8, fakeWindow(layout)));
    EXPECT_FALSE(manager.clearSceneUILayoutWindow(8));
    EXPECT_EQ(manager.getSceneUILayoutWindow(8), nullptr);

    manager.registerSceneUI(8, &first);
    // The same id again: the entry now points at second, and the checks below show that first no
    // longer receives anything.
    manager.registerSceneUI(8, &second);
    EXPECT_TRUE(manager.setSceneUILayoutWindow(8, fakeWindow(layout)));
    EXPECT_EQ(second.m_pLayout, fakeWindow(layout));
    EXPECT_EQ(first.m_pLayout, nullptr);
    EXPECT_EQ(manager.getSceneUILayoutWindow(8), fakeWindow(layout));
    EXPECT_TRUE(manager.clearSceneUILayoutWindow(8));
    EXPECT_EQ(manager.getSceneUILayoutWindow(8), nullptr);
}

TEST_F(GUIManagerSceneTest, UnregisteringASceneUILeavesNoTouchOnItsLayoutWindow)
{
    char layout = 0, other = 0;
    // The touch manager is a singleton that this test creates and destroys itself. Only non-fatal
    // checks stand in between, so the destroy at the end is reached even when one fails.
    ZEPH::TouchManager& touches = *ZEPH::Singleton<ZEPH::TouchManager>::create();
    ZEPH::Touch* onLayout = touches.createTouch(1, 0, 0);
    ZEPH::Touch* elsewhere = touches.createTouch(2, 0, 0);
    onLayout->setCEGUIWindow(fakeWindow(layout));
    elsewhere->setCEGUIWindow(fakeWindow(other));
    SceneUIDouble sceneUI("ui", Vector3::ZERO);
    manager.registerSceneUI(4, &sceneUI);
    manager.setSceneUILayoutWindow(4, fakeWindow(layout));

    // The layout window is about to be out of the registry's hands, so a touch still holding it
    // would keep a stale pointer. The touch on the other window must keep its own.
    manager.unregisterSceneUI(4);
    EXPECT_EQ(onLayout->getCEGUIWindow(), nullptr);
    EXPECT_EQ(elsewhere->getCEGUIWindow(), fakeWindow(other));
    EXPECT_TRUE(manager.getSceneUIs().empty());
    // Once more is nothing.
    manager.unregisterSceneUI(4);
    ZEPH::Singleton<ZEPH::TouchManager>::destroy();
}

TEST_F(GUIManagerSceneTest, AResizeReachesEverySceneUIOnceInIdOrder)
{
    SceneUIDouble a("a", Vector3::ZERO), b("b", Vector3::ZERO), c("c", Vector3::ZERO);
    manager.registerSceneUI(30, &c);
    manager.registerSceneUI(-2, &a);
    manager.registerSceneUI(10, &b);
    manager.onSize(640, 480);
    // The ids sort as signed numbers, -2, 10, 30, whatever the order of registration; compared as
    // unsigned, -2 would come last and the list would end with "size a".
    EXPECT_EQ(g_calls, (std::vector<std::string>{"size a", "size b", "size c"}));
}

namespace
{
// One input for both sides of the comparison: modelled() turns it into arguments for the Python
// model and placed() runs it through the C++ code.
struct PlacementCase
{
    const char* what;
    SceneWindow::Placement placement;
    // The entity the world knows under id 3: position and (pitch, yaw, roll) in degrees.
    QUADRON::WorldWindowPlacement::EntityPose entity;
    Vector3 camera;
    // View angles in degrees, used by the cases that face the camera; a pitch of -90 looks
    // straight down.
    float viewYaw = 0.0f;
    float viewPitch = 0.0f;
};

std::string number(float value)
{
    // Nine significant digits bring any float back unchanged. The stream's default of six would
    // hand the model slightly different inputs than the C++ side gets.
    std::ostringstream text;
    text.precision(9);
    text << value;
    return text.str();
}

std::string vectorArguments(const Vector3& v)
{
    return number(v.x) + " " + number(v.y) + " " + number(v.z) + " ";
}

// The model's corners ("x y z u v" a line), or "skipped".
std::string modelled(const PlacementCase& c, float width, float height)
{
    const SceneWindow::Placement& p = c.placement;
    // The model reads its arguments by position: position, rotation, width, height and flags, then
    // the entity's six numbers if it is known, then the camera.
    std::string arguments = vectorArguments(p.position) + vectorArguments(p.rotation) + number(width) + " " +
                            number(height) + " " + std::to_string(p.flags) + " ";
    // Matches poseOf in placed(), which knows id 3 and no other. For id 9 the six numbers are left
    // out, which is how the model learns that the entity is unknown.
    if (p.entityId == 3)
        arguments += vectorArguments(c.entity.position) + vectorArguments(c.entity.degrees);
    arguments += "--camera " + vectorArguments(c.camera) + number(c.viewYaw) + " " + number(c.viewPitch);
    return GUITest::commandOutput("python3 " + std::string(PELORIN_SCENE_WINDOW_MODEL) + " " + arguments);
}

// What the placement and the quad writer make of the case, in the model's form.
std::string placed(const PlacementCase& c, float width, float height)
{
    SceneWindowView view;
    view.cameraPosition = c.camera;
    view.viewYaw = c.viewYaw;
    view.viewPitch = c.viewPitch;
    // Answers false and leaves the pose untouched for an unknown id. It holds c by reference,
    // which is fine because the view does not outlive this call.
    view.poseOf = [&c](std::int32_t id, QUADRON::WorldWindowPlacement::EntityPose& pose) {
        if (id != 3)
            return false;
        pose = c.entity;
        return true;
    };
    ZEPH::Matrix4 transform;
    if (!c.placement.place(view, transform))
        return "skipped\n";
    // Four corners of 24 bytes: 12 for the position, 4 for the colour and 8 for u and v. The bytes
    // are copied out with memcpy, as the buffer has no float alignment.
    std::uint8_t quad[96];
    SceneWindow::writeQuad(transform, width, height, quad);
    std::string text;
    for (int corner = 0; corner < 4; ++corner)
    {
        float values[6];
        std::memcpy(values, quad + corner * 24, 12);
        std::uint32_t colour = 0;
        std::memcpy(&colour, quad + corner * 24 + 12, 4);
        std::memcpy(values + 3, quad + corner * 24 + 16, 8);
        // Each corner must be opaque white. The model does not print a colour, so it is checked
        // here.
        EXPECT_EQ(colour, 0xFFFFFFFFu);
        char line[128];
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f %d %d\n", values[0], values[1], values[2], int(values[3]),
                      int(values[4]));
        text += line;
    }
    return text;
}

// Corners equal within 1e-4 a coordinate.
void expectSameCorners(const std::string& got, const std::string& expected)
{
    // Compares word by word rather than as text, so that rounding in the last printed digit does
    // not matter. The expected text drives the loop, and the other must have exactly as many
    // words.
    std::istringstream a(got), b(expected);
    std::string wordA, wordB;
    int count = 0;
    while (b >> wordB)
    {
        ASSERT_TRUE(a >> wordA) << got;
        // The word "skipped" is compared as text, since it cannot be parsed as a number.
        if (wordB == "skipped")
            EXPECT_EQ(wordA, wordB);
        else
            EXPECT_NEAR(std::stof(wordA), std::stof(wordB), 1e-4f) << "value " << count << "\n" << got;
        ++count;
    }
    EXPECT_FALSE(a >> wordA) << got;
    // Two empty texts would otherwise agree, for instance when the model could not run. A placed
    // quad gives 4 corners of 5 values, 20 words.
    EXPECT_GT(count, 0);
}
}

TEST(SceneWindowPlacement, TheQuadGoesWhereThePlacementRulesPutIt)
{
    using P = SceneWindow::Placement;
    const Vector3 beside(5.0f, 1.0f, 3.0f);
    const PlacementCase cases[] = {
        {"free and turned", P{Vector3(0, 0, -5), Vector3(0.1f, 0.5f, 0.2f), 0, 0}, {}, beside},
        {"on an entity turned 90 degrees in yaw, in its frame",
         P{Vector3(1, 0, 0), Vector3::ZERO, 3, SceneWindow::FlagEntityTransform},
         {Vector3(10, 0, 0), Vector3(0, 90, 0)}, beside},
        {"in the frame of an entity turned about every axis",
         P{Vector3(1, 2, 0.5f), Vector3(0.3f, 0, 0), 3, SceneWindow::FlagEntityTransform},
         {Vector3(-4, 2, 7), Vector3(30, 45, 10)}, beside},
        {"beside an entity, its pitch subtracted too",
         P{Vector3(0, 2, 0), Vector3(0.2f, 0.4f, 0), 3, SceneWindow::FlagSubtractPitch},
         {Vector3(1, 1, 1), Vector3(20, 60, 5)}, beside},
        {"on an entity the world does not know", P{Vector3(0, 0, -5), Vector3(0, 0.5f, 0), 9, 16}, {}, beside},
        {"facing the camera", P{Vector3(0, 0, -5), Vector3(1, 1, 1), 0, SceneWindow::FlagFaceCamera}, {}, beside,
         30.0f, 10.0f},
        {"facing a camera straight above", P{Vector3(0, 0, -5), Vector3::ZERO, 0, SceneWindow::FlagFaceCamera}, {},
         Vector3(0, 10, -5), 0.0f, -90.0f},
        {"facing a camera moved away from above",
         P{Vector3(0, 0, -5), Vector3::ZERO, 0, SceneWindow::FlagFaceCamera}, {}, Vector3(0, 10, 5), 0.0f, -45.0f},
        {"facing a camera at the point itself", P{Vector3(0, 0, -5), Vector3::ZERO, 0, SceneWindow::FlagFaceCamera},
         {}, Vector3(0, 0, -5)},
    };
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Width and height differ, so a mix-up of the two would move the corners.
        expectSameCorners(placed(c, 2.0f, 1.0f), modelled(c, 2.0f, 1.0f));
    }

    // The yaw of 90 degrees in hand-worked numbers: the offset (1, 0, 0) lands at E + (0, 0, 1).
    SceneWindowView view;
    view.poseOf = [](std::int32_t, QUADRON::WorldWindowPlacement::EntityPose& pose) {
        pose = {Vector3(10, 0, 0), Vector3(0, 90, 0)};
        return true;
    };
    ZEPH::Matrix4 transform;
    // Taken by index: row 1 is the entity with a yaw of 90 degrees, so the table's order matters
    // here. The turned offset (0, 0, 1) plus the entity at (10, 0, 0) gives (10, 0, 1).
    ASSERT_TRUE(cases[1].placement.place(view, transform));
    EXPECT_NEAR(transform.getTranslation().x, 10.0f, 1e-5f);
    EXPECT_NEAR(transform.getTranslation().y, 0.0f, 1e-5f);
    EXPECT_NEAR(transform.getTranslation().z, 1.0f, 1e-5f);
}

TEST(SceneWindow, MaterialKindsOfTheKindNumberAndTheSecondVariantFlag)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t flags;
        std::int32_t material;
    };
    // Kind 0 starts at 3 and kind 1 at 5, and bit 8 adds one. Other bits must not matter: 8 | 4 |
    // 16 contains bit 8 and gives 6, while 7 is 4 + 2 + 1 without it and stays at 5.
    const Case cases[] = {{0, 0, 3}, {0, 8, 4}, {1, 0, 5}, {1, 8, 6}, {1, 8 | 4 | 16, 6}, {1, 7, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.flags));
        EXPECT_EQ(SceneWindow::materialKind(c.kind, c.flags), c.material);
    }
}
}
