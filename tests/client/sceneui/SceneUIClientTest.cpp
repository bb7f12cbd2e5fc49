// Scene UIs under the running library on a surfaceless Mesa context, with a real GUI manager and
// layouts made here: where the quad goes (against corners worked out below from the axes each
// case names), when a panel is visible, how many placement updates changes cost, the layout
// requests answered by a script, and which panel a touch reaches.

#include "tests/client/sceneui/SceneUIClientFixture.h"

#include "client/gui/SceneUIPick.h"
#include "tests/client/script/FakeScriptTarget.h"

#include "engine/scene/Camera.h"
#include "engine/script/LuaEngine.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/instance/Signal.h"
#include "logic/movable/MovableNode.h"
#include "logic/nodes/BodilessNode.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
// Parents as the client's twins name them: only the type name sets the parent kind.
class EntityParentNode : public BodilessNode
{
public:
    QUADRON_INSTANCE_TYPE;
};
QUADRON_DEFINE_INSTANCE_TYPE(EntityParentNode, BodilessNode, "EntityClient")

class PartParentNode : public BodilessNode
{
public:
    QUADRON_INSTANCE_TYPE;
};
QUADRON_DEFINE_INSTANCE_TYPE(PartParentNode, BodilessNode, "PartClient")

SceneUIClient::ViewAngles& g_view = SceneUIClientFixture::view();

// Compares each component on its own, so the tolerance bounds the error per axis and a failure
// names the axis that is off.
void expectNear(const ZEPH::Vector3& actual, const ZEPH::Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Works the corners out from centre and axes in the order the quad keeps them: right and up, right
// and down, left and down, left and up. With centre zero, plain axes and halves 1 and 0.5 they are
// (1, 0.5), (1, -0.5), (-1, -0.5) and (-1, 0.5).
void expectCorners(const SceneUIClient& ui, const ZEPH::Vector3& centre, const ZEPH::Vector3& right,
                   const ZEPH::Vector3& up, float halfWidth, float halfHeight)
{
    const ZEPH::Vector3 across = right * halfWidth;
    const ZEPH::Vector3 high = up * halfHeight;
    const ZEPH::Vector3 expected[4] = {centre + across + high, centre + across - high, centre - across - high,
                                       centre - across + high};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE("corner " + std::to_string(i));
        expectNear(ui.getQuadCorners()[i], expected[i]);
    }
}

// Borrows the scene UI from the manager's map, so a hit must not be kept past the panel's removal.
struct SceneUIHit
{
    GUI::RegisteredSceneUI* sceneUI;
    GUI::PanelHit hit;
};

// Every scene UI the ray meets, each tested alone, nearest first.
std::vector<SceneUIHit> pickSceneUIs(const std::map<std::int64_t, GUI::RegisteredSceneUI*>& sceneUIs, const ZEPH::Ray& ray)
{
    // No visibility test is made here: range, frustum and camera play no part, only the panel's
    // matrix, size and layout window.
    std::vector<SceneUIHit> hits;
    for (const auto& [id, sceneUI] : sceneUIs)
    {
        GUI::PanelHit hit;
        if (GUI::hitPanel(sceneUI->getUIWorldMatrix(), sceneUI->getWorldWidth(), sceneUI->getWorldHeight(),
                          sceneUI->getLayoutWindow(), ray, GUI::PanelPickRange, hit))
            hits.push_back({sceneUI, hit});
    }
    // The map is walked in rising id order and the sort is stable, so panels at equal distance
    // stay in id order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const SceneUIHit& a, const SceneUIHit& b) { return a.hit.distance < b.hit.distance; });
    return hits;
}
}

class SceneUIClientTest : public SceneUIClientFixture
{
};

// Each case arranges one panel, delivers its update and compares the quad with axes worked out by
// hand. The panels come from make() with a size of 2 x 1, hence the halves 1 and 0.5 wherever no
// layout or scaling changes them.
TEST_F(SceneUIClientTest, ThePanelIsPlacedOnItsParentTurnedAsAskedAndSizedByItsLayout)
{
    const ZEPH::Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const float r = 0.70710678f;
    struct Case
    {
        const char* name;
        std::function<void(SceneUIClientTest&, SceneUIClient&)> arrange;
        ZEPH::Vector3 centre, right, up;
        float halfWidth, halfHeight;
    };
    const Case cases[] = {
        {"no parent", [](SceneUIClientTest&, SceneUIClient& ui) { ui.setPosition(ZEPH::Vector3(1, 2, 3)); },
         ZEPH::Vector3(1, 2, 3), X, Y, 1.0f, 0.5f},
        {"entity parent turned 90 about y",
         [](SceneUIClientTest& t, SceneUIClient& ui) {
             // Under an entity turned by 90 degrees the panel's right side points to +z, so the
             // offset of 1 along x lands at (10, 0, 1).
             ui.setPosition(ZEPH::Vector3(1, 0, 0));
             ui.setParent(&t.parent<EntityParentNode>(ZEPH::Vector3(10, 0, 0), ZEPH::Vector3(0, 90, 0)));
         },
         ZEPH::Vector3(10, 0, 1), Z, Y, 1.0f, 0.5f},
        {"part parent turned 90 about y",
         [](SceneUIClientTest& t, SceneUIClient& ui) {
             // The same parent place and turn as for the entity, but the part turns the other way:
             // right points to -z and the offset lands at (10, 0, -1). Merging the two parent
             // kinds would break one of these cases.
             ui.setPosition(ZEPH::Vector3(1, 0, 0));
             ui.setParent(&t.parent<PartParentNode>(ZEPH::Vector3(10, 0, 0), ZEPH::Vector3(0, 90, 0)));
         },
         ZEPH::Vector3(10, 0, -1), ZEPH::Vector3(0, 0, -1), Y, 1.0f, 0.5f},
        {"locked on a turned parent",
         [](SceneUIClientTest& t, SceneUIClient& ui) {
             // A locked panel takes its parent's place but not its turn: 10 + 1 = 11 along x, with
             // the axes left plain.
             ui.setIsLock(true);
             ui.setPosition(ZEPH::Vector3(1, 0, 0));
             ui.setParent(&t.parent<EntityParentNode>(ZEPH::Vector3(10, 0, 0), ZEPH::Vector3(0, 90, 0)));
         },
         ZEPH::Vector3(11, 0, 0), X, Y, 1.0f, 0.5f},
        {"rotation 45 about y", [](SceneUIClientTest&, SceneUIClient& ui) { ui.setRotation(ZEPH::Vector3(0, 45, 0)); },
         ZEPH::Vector3::ZERO, ZEPH::Vector3(r, 0, -r), Y, 1.0f, 0.5f},
        {"facing the camera in person view 0",
         [](SceneUIClientTest&, SceneUIClient& ui) {
             // The expected axes follow from a pitch of 20 and a yaw of 30: right is (cos 30, 0,
             // sin 30), and up is (-sin 20 sin 30, cos 20, sin 20 cos 30), about (-0.171, 0.940,
             // 0.296).
             g_view = {20.0f, 30.0f, 0};
             ui.setIsFaceCamera(true);
             ui.trackCameraAndParent(ZEPH::Camera::getActiveCamera());
         },
         ZEPH::Vector3::ZERO, ZEPH::Vector3(0.8660254f, 0, 0.5f), ZEPH::Vector3(-0.1710101f, 0.9396926f, 0.2961981f),
         1.0f, 0.5f},
        {"facing the camera in person view 2",
         [](SceneUIClientTest&, SceneUIClient& ui) {
             // With the same angles, person view 2 reverses right and keeps up, which is a half
             // turn about the panel's up axis.
             g_view = {20.0f, 30.0f, 2};
             ui.setIsFaceCamera(true);
             ui.trackCameraAndParent(ZEPH::Camera::getActiveCamera());
         },
         ZEPH::Vector3::ZERO, ZEPH::Vector3(-0.8660254f, 0, -0.5f), ZEPH::Vector3(-0.1710101f, 0.9396926f, 0.2961981f),
         1.0f, 0.5f},
        {"a 400 x 200 layout",
         [](SceneUIClientTest&, SceneUIClient& ui) { ui.setLayoutWindow(layout("L1", 400, 200)); },
         ZEPH::Vector3::ZERO, X, Y, 2.0f, 1.0f},
        {"a 400 x 200 layout stretched",
         [](SceneUIClientTest&, SceneUIClient& ui) {
             // Stretching keeps the asked size of 2 x 1. Without it, the case above, the 400 x 200
             // pixels make the panel 4 x 2 units, 100 pixels to a unit.
             ui.setStretch(true);
             ui.setLayoutWindow(layout("L2", 400, 200));
         },
         ZEPH::Vector3::ZERO, X, Y, 1.0f, 0.5f},
        {"scaled with the distance",
         [](SceneUIClientTest&, SceneUIClient& ui) {
             // At a distance of 23.34, scale mode 1 enlarges the halves from 1 and 0.5 to 1.99964
             // and 0.99982, the same factor for both, so the panel keeps its shape.
             ui.setPosition(ZEPH::Vector3(0, 0, -23.34f));
             ui.setUIScaleMode(1);
             ui.trackCameraAndParent(ZEPH::Camera::getActiveCamera());
         },
         ZEPH::Vector3(0, 0, -23.34f), X, Y, 2.0f * 0.99982f, 0.99982f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The view is shared by all cases through a static, so the angles of a facing case would
        // otherwise carry over into the next one.
        g_view = SceneUIClient::ViewAngles();
        SceneUIClient& ui = make();
        c.arrange(*this, ui);
        // Arranging only queues the placement; the quad is moved when the signal is delivered, so
        // the corners may be read only after this.
        EXPECT_GE(deliverUpdates(), 1u);
        EXPECT_FALSE(ui.isUpdatePending());
        expectCorners(ui, c.centre, c.right, c.up, c.halfWidth, c.halfHeight);
        // The touch query reads the same frame.
        expectNear(ui.getUIWorldMatrix().getTranslation(), c.centre);
        if (CEGUI::Window* shown = ui.getLayoutWindow())
        {
            // The panel lets go of the window before the window is destroyed. The panel itself
            // stays in the fixture's list until TearDown.
            ui.setLayoutWindow(nullptr);
            CEGUI::WindowManager::getSingleton().destroyWindow(shown);
        }
    }
}

// Starts from one panel that is visible and then changes position and range, so each row shows
// which condition hides it. The camera stands at the origin and looks down -z.
TEST_F(SceneUIClientTest, APanelIsVisibleWithALayoutInTheFrustumAndNearerThanItsRange)
{
    SceneUIClient& ui = make();
    ui.setPosition(ZEPH::Vector3(0, 0, -10));
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    EXPECT_FALSE(ui.isVisibleToCamera(camera)) << "no layout window";
    ui.setLayoutWindow(layout("Shown", 200, 100));
    EXPECT_TRUE(ui.isVisibleToCamera(camera));
    EXPECT_FALSE(ui.isVisibleToCamera(nullptr)) << "no camera";
    struct Case
    {
        const char* name;
        ZEPH::Vector3 position;
        float range;
        bool visible;
    };
    // The range is a strict limit: at distance 10 the panel shows with a range of 10.01 but not
    // with 10. In the last row the flat quad lies behind the camera, at z = 0.5, and the panel
    // still counts as visible, because the box tested round it reaches into the view.
    const Case cases[] = {
        {"range 0", ZEPH::Vector3(0, 0, -10), 0.0f, false},
        {"just inside the range", ZEPH::Vector3(0, 0, -10), 10.01f, true},
        {"at the range", ZEPH::Vector3(0, 0, -10), 10.0f, false},
        {"behind the camera", ZEPH::Vector3(0, 0, 10), 100.0f, false},
        {"far to the side", ZEPH::Vector3(60, 0, -10), 100.0f, false},
        {"its box reaching into the view", ZEPH::Vector3(0, 0, 0.5f), 100.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No update is delivered between the setters and the check, so the answer has to follow
        // the new position and range at once and not wait for the quad.
        ui.setPosition(c.position);
        ui.setRangeDistance(c.range);
        EXPECT_EQ(ui.isVisibleToCamera(camera), c.visible);
    }
    // A new scene UI starts at range 0, hidden until the property arrives.
    m_uis.push_back(std::make_unique<SceneUIClient>());
    SceneUIClient& fresh = *m_uis.back();
    // Set up by hand and not by make(), which would give it a range of 100 and hide what is
    // checked here.
    fresh.setSize(ZEPH::Vector2(2, 1));
    fresh.setPosition(ZEPH::Vector3(0, 0, -10));
    fresh.setLayoutWindow(layout("Fresh", 200, 100));
    EXPECT_FALSE(fresh.isVisibleToCamera(camera));
}

// Counts the queued placement signals. An update that is already pending must absorb later
// changes, and camera movement may queue one only for a panel whose placement depends on the
// camera.
TEST_F(SceneUIClientTest, ChangesWithinOneDispatchCostOneUpdateAndTheCameraOnlyWhenItMatters)
{
    SceneUIClient& ui = make();
    // Clears what making the panel has queued, so that the next count holds the three setters
    // alone.
    deliverUpdates();
    ui.setPosition(ZEPH::Vector3(0, 0, -5));
    ui.setRotation(ZEPH::Vector3(0, 10, 0));
    ui.setIsTop(true);
    EXPECT_EQ(deliverUpdates(), 1u);

    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    // The first look at the camera is delivered and left uncounted; only the movement after it is
    // measured.
    ui.trackCameraAndParent(camera);
    deliverUpdates();
    camera->setPosition(ZEPH::Vector3(1, 0, 0));
    ui.trackCameraAndParent(camera);
    EXPECT_EQ(deliverUpdates(), 0u) << "fixed panel, fixed size";
    for (const char* mode : {"facing", "scaling"})
    {
        SCOPED_TRACE(mode);
        if (std::string(mode) == "facing")
            ui.setIsFaceCamera(true);
        else
        {
            // Facing is switched off again, so that the update counted in this round is due to the
            // scaling alone.
            ui.setIsFaceCamera(false);
            ui.setUIScaleMode(1);
        }
        // Takes away the update that the change of mode itself queued.
        deliverUpdates();
        camera->setPosition(camera->getPosition() + ZEPH::Vector3(1, 0, 0));
        // Tracked twice after one movement: the second call must not queue another update, so the
        // count stays at 1.
        ui.trackCameraAndParent(camera);
        ui.trackCameraAndParent(camera);
        EXPECT_EQ(deliverUpdates(), 1u);
    }
    camera->setPosition(ZEPH::Vector3::ZERO);
}

// Follows the layout request both ways: the scene UI calls the script functions with its id, and
// the script answers through the GUI manager. The second half destroys a shown window behind the
// scene UI's back and checks that nothing still draws or hits it.
TEST_F(SceneUIClientTest, ALayoutFileAsksTheScriptsWhichAnswerWithTheWindowAndAScriptMayDestroyIt)
{
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    FakeScriptTarget target;
    // The target leads the scene UI's requests to this engine, so it has to be installed before
    // the first layout file is set.
    target.world = &engine;
    GameClient::ClientScriptTarget::install(&target);
    lua_State* L = engine.getState();
    // What the scripts' GUI calls do here: build a layout by name, answer the scene UI, destroy.
    static GUI::GUIManager* s_manager = nullptr;
    // Lua takes plain C functions, and only a lambda without captures converts to one, so the
    // manager is reached through a static.
    s_manager = m_pManager;
    lua_register(L, "setSceneUILayoutWindow", [](lua_State* S) -> int {
        // The window is named after the requested file, which lets the test tell from the name
        // which request built it.
        CEGUI::Window* made = layout(luaL_checkstring(S, 2), 300, 100);
        // Ids travel as strings in the scripts and are turned back into 64-bit integers here.
        lua_pushboolean(S, s_manager->setSceneUILayoutWindow(std::stoll(luaL_checkstring(S, 1)), made));
        return 1;
    });
    lua_register(L, "clearSceneUILayoutWindow", [](lua_State* S) -> int {
        const std::int64_t id = std::stoll(luaL_checkstring(S, 1));
        // The window is looked up before the clear, since afterwards the scene UI no longer knows
        // it and it could not be destroyed.
        CEGUI::Window* shown = s_manager->getSceneUILayoutWindow(id);
        s_manager->clearSceneUILayoutWindow(id);
        if (shown != nullptr)
            CEGUI::WindowManager::getSingleton().destroyWindow(shown);
        return 0;
    });
    lua_register(L, "destroyLayout", [](lua_State* S) -> int {
        const std::int64_t id = std::stoll(luaL_checkstring(S, 1));
        // Destroys the window without clearing it first, unlike the function above, so the scene
        // UI has to notice the loss by itself.
        CEGUI::WindowManager::getSingleton().destroyWindow(s_manager->getSceneUILayoutWindow(id));
        return 0;
    });
    ASSERT_EQ(luaL_dostring(L, "CALLS = {}\n"
                               "function scene_ui_load_layout(file, id)\n"
                               "  CALLS[#CALLS + 1] = 'load ' .. file .. ' ' .. type(id)\n"
                               "  setSceneUILayoutWindow(id, file)\n"
                               "end\n"
                               "function scene_ui_unload_layout(id)\n"
                               "  CALLS[#CALLS + 1] = 'unload ' .. type(id)\n"
                               "  clearSceneUILayoutWindow(id)\n"
                               "end\n"),
              LUA_OK);
    // Returns the calls noted since the last time, joined by bars, and empties the log. The text
    // is copied before the stack is cleared, because Lua may collect the string after that.
    auto calls = [L] {
        luaL_dostring(L, "local c = table.concat(CALLS, '|') CALLS = {} return c");
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    };

    SceneUIClient& ui = make();
    ui.setPosition(ZEPH::Vector3(0, 0, -5));
    // The script runs inside the setter: the window is already in place on return, with no update
    // delivered in between.
    ui.setLayoutFile("a.layout");
    EXPECT_EQ(calls(), "load a.layout string");
    ASSERT_NE(ui.getLayoutWindow(), nullptr);
    EXPECT_EQ(ui.getLayoutWindow()->getName(), "a.layout");
    // The pixel size is the 300 x 100 of the window that the script built.
    EXPECT_EQ(ui.getLayoutPixelSize(), ZEPH::Vector2(300, 100));
    EXPECT_NE(ui.getLayoutContext(), nullptr);
    EXPECT_EQ(ui.getLayoutContext()->getRootWindow(), ui.getLayoutWindow());
    EXPECT_EQ(ui.getMaterialKind(), SceneUIClient::MaterialKindInWorld);
    ASSERT_NE(ui.getQuad(), nullptr);

    // The old layout is unloaded before the new one is asked for; in the other order the script's
    // clear would take the new window away.
    ui.setLayoutFile("b.layout");
    EXPECT_EQ(calls(), "unload string|load b.layout string");
    EXPECT_EQ(ui.getLayoutWindow()->getName(), "b.layout");
    ui.setLayoutFile("");
    EXPECT_EQ(calls(), "unload string");
    EXPECT_EQ(ui.getLayoutWindow(), nullptr);
    EXPECT_EQ(ui.getLayoutContext(), nullptr);
    EXPECT_EQ(ui.getQuad(), nullptr);
    EXPECT_EQ(ui.getLayoutPixelSize(), ZEPH::Vector2(0, 0));

    // Destroyed by a script while shown: out of drawing and touches at once.
    ui.setLayoutFile("c.layout");
    // Places the panel at z = -5 before it is drawn and hit; until the update is delivered the
    // quad does not follow the position.
    deliverUpdates();
    std::vector<GUI::RegisteredSceneUI*> drawn;
    m_pManager->collectVisibleSceneUIs(drawn, ZEPH::Camera::getActiveCamera());
    ASSERT_EQ(drawn.size(), 1u);
    const ZEPH::Ray ahead(ZEPH::Vector3::ZERO, ZEPH::Vector3(0, 0, -1));
    EXPECT_EQ(pickSceneUIs(m_pManager->getSceneUIs(), ahead).size(), 1u);
    // The id is quoted because the script functions read it as a string.
    const std::string destroy = "destroyLayout('" + std::to_string(ui.getRuntimeID()) + "')";
    ASSERT_EQ(luaL_dostring(L, destroy.c_str()), LUA_OK);
    // The links must be gone as soon as the window is destroyed, although CEGUI only frees it when
    // the dead pool is cleaned.
    EXPECT_EQ(ui.getLayoutWindow(), nullptr);
    EXPECT_EQ(ui.getLayoutContext(), nullptr);
    EXPECT_EQ(ui.getQuad(), nullptr);
    drawn.clear();
    m_pManager->collectVisibleSceneUIs(drawn, ZEPH::Camera::getActiveCamera());
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(pickSceneUIs(m_pManager->getSceneUIs(), ahead).empty());
    // A later clear and the scene UI's end reach nothing freed.
    m_pManager->clearSceneUILayoutWindow(ui.getRuntimeID());
    // Emptying the pool really frees the window, so the render after it would reach freed memory
    // if a pointer had been kept.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    ui.render(0.0f, ZEPH::Camera::getActiveCamera());
}

// Both panels are 4 x 2 units, near at z = -5 and far at z = -8. The ray is aimed to cross both,
// so the sorting by distance is put to work and not just the hit test.
TEST_F(SceneUIClientTest, ATouchReachesTheNearerPanelAtItsLayoutPixelAndTheNearerTopPanelIsDrawnLast)
{
    // The farther one comes first in id order, so both are hit and sorted.
    SceneUIClient& far = make();
    SceneUIClient& near = make();
    for (SceneUIClient* ui : {&near, &far})
        ui->setIsTop(true);
    near.setPosition(ZEPH::Vector3(0, 0, -5));
    far.setPosition(ZEPH::Vector3(0.5f, 0, -8));
    near.setLayoutWindow(layout("Near", 400, 200));
    far.setLayoutWindow(layout("Far", 400, 200));
    deliverUpdates();

    // 1 unit right of the centre and 0.25 up, on a 4 x 2 panel of 400 x 200 pixels: a quarter in
    // from the +right edge, three eighths down from the +up edge.
    const ZEPH::Vector3 eye(0, 0, 0);
    const ZEPH::Vector3 onNear(1.0f, 0.25f, -5.0f);
    // The ray passes (1, 0.25) at z = -5 and (1.6, 0.4) at z = -8. The far panel spans x from -1.5
    // to 2.5 and y from -1 to 1, so it is met as well.
    const ZEPH::Ray ray(eye, (onNear - eye).normalisedCopy());
    const std::vector<SceneUIHit> hits = pickSceneUIs(m_pManager->getSceneUIs(), ray);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits.back().sceneUI, static_cast<GUI::RegisteredSceneUI*>(&far));
    EXPECT_EQ(hits.front().sceneUI, static_cast<GUI::RegisteredSceneUI*>(&near));
    // The direction has unit length, so the distance is in world units: the root of 1 + 0.0625 +
    // 25, about 5.105.
    EXPECT_NEAR(hits.front().hit.distance, onNear.length(), 1e-4f);
    // Pixels are counted from the +right and +up edges: 2 - 1 = 1 unit makes 100 pixels across,
    // and 1 - 0.25 = 0.75 units make 75 down.
    EXPECT_NEAR(hits.front().hit.pixel.x, 100.0f, 1e-2f);
    EXPECT_NEAR(hits.front().hit.pixel.y, 75.0f, 1e-2f);
    // The quad's texture agrees: u = 0 at +right, v = 1 at +up.
    const std::array<ZEPH::Vector3, 4>& corners = near.getQuadCorners();
    expectNear(corners[0], ZEPH::Vector3(2, 1, -5));
    // A ray straight up runs parallel to both panels and meets neither.
    EXPECT_TRUE(pickSceneUIs(m_pManager->getSceneUIs(), ZEPH::Ray(eye, ZEPH::Vector3(0, 1, 0))).empty());

    std::vector<GUI::RegisteredSceneUI*> drawn;
    m_pManager->collectVisibleSceneUIs(drawn, ZEPH::Camera::getActiveCamera());
    ASSERT_EQ(drawn.size(), 2u);
    // Drawn order is the reverse of hit order: the nearer panel comes last, so it is painted over
    // the farther one.
    EXPECT_EQ(drawn.back(), static_cast<GUI::RegisteredSceneUI*>(&near));
    near.render();
    EXPECT_EQ(near.getMaterialKind(), SceneUIClient::MaterialKindTop);
}

TEST_F(SceneUIClientTest, AShownLayoutGoingWithTheLibraryLeavesTheSceneUINothingToFree)
{
    SceneUIClient& ui = make();
    ui.setLayoutWindow(layout("Kept", 200, 100));
    // Stopping the manager takes the library's windows away while the scene UI still lives, the
    // reverse of the usual order in TearDown.
    stopManager();
    EXPECT_EQ(ui.getLayoutWindow(), nullptr);
    EXPECT_EQ(ui.getLayoutContext(), nullptr);
    // Removed and deleted here, after the library is gone, because a pointer kept to the window or
    // the context would be used at this point.
    ui.markRemoved();
    m_uis.clear();
}

// A handler of the layout's drawing (a script's subscription) that clears the scene UI's layout
// lets go of the context the frame's render is drawing: the context is freed once the drawing is
// done, and the scene UI is left without one at once.
TEST_F(SceneUIClientTest, ALayoutClearedWhileItsContextDrawsIsFreedAfterTheDrawing)
{
    // Held by the test and not by the fixture's list, so TearDown does not remove it and the test
    // has to call markRemoved itself.
    SceneUIClient ui;
    ui.setSize(ZEPH::Vector2(2.0f, 1.0f));
    ui.setRangeDistance(100.0f);
    ui.setPosition(ZEPH::Vector3(0, 0, -5));
    CEGUI::Window* shown = layout("Shown", 200, 100);
    ASSERT_TRUE(m_pManager->setSceneUILayoutWindow(ui.getRuntimeID(), shown));
    const std::int64_t id = ui.getRuntimeID();
    // The event fires inside renderGUI, while the context is still on the call stack; freeing the
    // context right in the handler would pull it away from under the drawing. The handler holds
    // the id and asks the manager, so it needs no pointer to the panel.
    shown->subscribeEvent(CEGUI::Window::EventRenderingEnded, [this, id](const CEGUI::EventArgs&) {
        m_pManager->clearSceneUILayoutWindow(id);
        return true;
    });
    deliverUpdates();
    // The first frame runs the handler; the second one below shows that the frame after the
    // release finds nothing left to draw.
    m_pManager->renderGUI();
    EXPECT_EQ(ui.getLayoutContext(), nullptr);
    EXPECT_EQ(ui.getLayoutWindow(), nullptr);
    m_pManager->renderGUI();
    // Clearing a layout does not destroy its window, so the test still has to.
    CEGUI::WindowManager::getSingleton().destroyWindow(shown);
    ui.markRemoved();
}

// A window draws in one GUI context: the scene UI that takes a window another shows takes it over,
// and the other lets go, so that whichever goes first, or the window, leaves the one still showing
// it drawing it in its own context and nothing reaches freed memory.
TEST_F(SceneUIClientTest, AWindowTakenByASecondSceneUIIsLetGoByTheFirst)
{
    // Which of the three goes first; the cases cover each one, since each leaves different
    // pointers behind.
    enum Going
    {
        First,
        Second,
        Window,
    };
    struct Case
    {
        const char* name;
        Going goesFirst;
    };
    const Case cases[] = {{"the first scene UI", First}, {"the second scene UI", Second}, {"the window", Window}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Held by pointers so that either one can be deleted in the middle of the test.
        auto first = std::make_unique<SceneUIClient>();
        auto second = std::make_unique<SceneUIClient>();
        for (SceneUIClient* ui : {first.get(), second.get()})
        {
            ui->setSize(ZEPH::Vector2(2.0f, 1.0f));
            ui->setRangeDistance(100.0f);
            ui->setPosition(ZEPH::Vector3(0, 0, -5));
        }
        CEGUI::Window* shared = layout("Shared", 200, 100);
        ASSERT_TRUE(m_pManager->setSceneUILayoutWindow(first->getRuntimeID(), shared));
        // The second call must take the window from the first scene UI, context and quad included,
        // and not merely share it.
        ASSERT_TRUE(m_pManager->setSceneUILayoutWindow(second->getRuntimeID(), shared));
        EXPECT_EQ(first->getLayoutWindow(), nullptr);
        EXPECT_EQ(first->getLayoutContext(), nullptr);
        EXPECT_EQ(first->getQuad(), nullptr);
        EXPECT_EQ(second->getLayoutWindow(), shared);
        EXPECT_EQ(&shared->getGUIContext(), second->getLayoutContext());
        // One whole frame: placement, the time pulse, the GUI's drawing and then each panel's own.
        // A scene UI that has gone is null and is skipped.
        auto frame = [&] {
            deliverUpdates();
            m_pManager->injectTimePulse(0.016f);
            m_pManager->renderGUI();
            for (SceneUIClient* ui : {first.get(), second.get()})
                if (ui != nullptr)
                    ui->render();
        };
        // Both draw once while alive, so whatever a frame sets up is there when one of the three
        // goes.
        frame();
        switch (c.goesFirst)
        {
        case First:
            // Marked as removed before it is deleted, the order every removal here keeps.
            first->markRemoved();
            first.reset();
            break;
        case Second:
            second->markRemoved();
            second.reset();
            break;
        case Window:
            CEGUI::WindowManager::getSingleton().destroyWindow(shared);
            // The pool is cleaned at once, so the next frame runs with the window truly freed. The
            // pointer is then nulled so that the clean-up below does not destroy it again.
            CEGUI::WindowManager::getSingleton().cleanDeadPool();
            shared = nullptr;
            break;
        }
        frame();
        // With the first one gone, the second must still show the window in its own context: the
        // end of the first may not touch what it has already let go of.
        if (c.goesFirst == First)
        {
            EXPECT_EQ(second->getLayoutContext()->getRootWindow(), shared);
            EXPECT_EQ(&shared->getGUIContext(), second->getLayoutContext());
        }
        if (shared != nullptr)
            CEGUI::WindowManager::getSingleton().destroyWindow(shared);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        // A last frame with the window freed in every case, for whichever panels are left.
        frame();
        for (auto* ui : {&first, &second})
            if (*ui != nullptr)
                (*ui)->markRemoved();
    }
}

// A script's handler that the scene UIs' pulse runs (a layout's update) may delete scene UIs, as a
// scene it releases deletes its panels: the pulse reaches none of the deleted panels after.
TEST_F(SceneUIClientTest, PanelsDeletedByAHandlerOfThePulseAreNotPulsed)
{
    // Windows outlive the panels that showed them, so they are kept here to be destroyed at the
    // end.
    std::vector<CEGUI::Window*> shown;
    int pulses = 0;
    for (int i = 0; i < 3; ++i)
    {
        m_uis.push_back(std::make_unique<SceneUIClient>());
        shown.push_back(layout(("Pulsed" + std::to_string(i)).c_str(), 200, 100));
        ASSERT_TRUE(m_pManager->setSceneUILayoutWindow(m_uis.back()->getRuntimeID(), shown.back()));
        // Every window gets the same handler, so whichever is pulsed first deletes all three
        // panels, its own included, while the manager is still going through them.
        shown.back()->subscribeEvent(CEGUI::Window::EventUpdated, [this, &pulses](const CEGUI::EventArgs&) {
            ++pulses;
            // All are marked as removed before the list is cleared and the objects are deleted.
            for (const std::unique_ptr<SceneUIClient>& ui : m_uis)
                ui->markRemoved();
            m_uis.clear();
            return true;
        });
    }
    m_pManager->injectTimePulse(0.1f);
    // One and not three: after the first handler the other two panels are gone, and their windows
    // must not be pulsed through them.
    EXPECT_EQ(pulses, 1);
    EXPECT_TRUE(m_pManager->getSceneUIs().empty());
    for (CEGUI::Window* window : shown)
        CEGUI::WindowManager::getSingleton().destroyWindow(window);
}
}
