/*
 * Checks that a FollowUIRenderer keeps windows on projected world points, either fixed positions
 * or the base points of entities. Most tests register a window with a parameter table from a Lua
 * state, call render with a tick and a partial tick, and read the window's position and size back
 * as scale and offset pairs. Entities come from a map the test fills, so one can be absent in one
 * frame and present in the next. Placing is also compared with a separate Python model fed the
 * same cases. The last tests remove or free windows from inside event handlers and Lua
 * metamethods, while the renderer is still working on them.
 */
#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include "client/guimotion/FollowUIRenderer.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using QUADRON::FollowUIRenderer;
using ZEPH::UDim;
using ZEPH::Vector3;

namespace
{
// A camera at the origin looking down +z, depth range 1 to 100, square.
FollowUIRenderer::View testView()
{
    FollowUIRenderer::View view;
    view.viewProjection = ZEPH::Matrix4::IDENTITY;
    float* m = view.viewProjection.m;
    // With the matrix in column order, clip z is (101z - 200) / 99 and clip w is z. At z = 1 that
    // gives -1 / 1 = -1, and at z = 100 it gives 100 / 100 = 1, the two ends of the depth range.
    m[10] = 101.0f / 99.0f;
    m[11] = 1.0f;
    m[14] = -200.0f / 99.0f;
    // Clears the 1 left by the identity matrix; with it w would be z + 1, and x / w would no
    // longer be the plain x / z the tests count on.
    m[15] = 0.0f;
    return view;
}

// Stands in for the world: a test adds, moves or leaves out entities by editing the map between
// frames.
class TestTargets final : public FollowUIRenderer::TargetSource
{
public:
    bool findTarget(std::int32_t objectId, float partialTick, FollowUIRenderer::FollowTarget& target) const override
    {
        // Noted before the lookup, so a frame whose entity is missing records its partial tick
        // too.
        lastPartial = partialTick;
        auto found = entities.find(objectId);
        // A miss returns false and leaves the caller's target as it was.
        if (found == entities.end())
            return false;
        target = found->second;
        return true;
    }

    std::map<std::int32_t, FollowUIRenderer::FollowTarget> entities;
    // Mutable because findTarget is const; -1 is outside the partial ticks the tests use, so it
    // shows that no lookup has happened yet.
    mutable float lastPartial = -1.0f;
};

class FollowUIRendererTest : public GUIWindowFixture
{
protected:
    FollowUIRendererTest()
        : m_L(luaL_newstate(), &lua_close)
    {
    }

    // A 40 × 20 window.
    ZEPH::GUIWindow* makeWindow(const char* name = "follow")
    {
        ZEPH::GUIWindow* window = make(name);
        // The width has both a scale part, 0.1, and an offset part, 40, so tests can see scaling
        // and anchoring act on both. json repeats these sizes as its base size, so the two must
        // change together.
        window->SetArea(UDim(0, 0), UDim(0, 0), UDim(0.1f, 40), UDim(0, 20));
        return window;
    }
    // The script's table, as Lua text, on the stack.
    int table(const char* text)
    {
        // No Lua libraries are opened in this state, so the text can hold literals but no library
        // calls.
        const std::string chunk = std::string("return ") + text;
        EXPECT_EQ(luaL_dostring(m_L.get(), chunk.c_str()), LUA_OK);
        // An absolute index, which stays right while more values are pushed. The tables are not
        // popped here, so they pile up until a test clears the stack or the state closes.
        return lua_gettop(m_L.get());
    }
    // The window's projected point: the screen fraction of its anchor.
    static float anchorPointX(const ZEPH::GUIWindow* window, float anchor, float screenWidth)
    {
        const UDim x = window->GetXPosition();
        const UDim w = window->GetWidth();
        // Adds the anchor's share of the width to the position, then turns the pixel part into a
        // fraction. A position of (0.55, -20) and a width of (0.1, 40) with anchor 0.5 on a 960
        // pixel screen give 0.6 + 0 / 960 = 0.6.
        return (x.scale + anchor * w.scale) + (x.offset + anchor * w.offset) / screenWidth;
    }

    // Declared ahead of the renderer, so it is destroyed after it and the state is still open when
    // the renderer goes.
    std::unique_ptr<lua_State, decltype(&lua_close)> m_L;
    FollowUIRenderer m_renderer;
    TestTargets m_targets;
    FollowUIRenderer::View m_view = testView();
};

// One row of the placing test; the name only labels a failure, while the other values go both to
// the renderer and to the model.
struct PlaceCase
{
    const char* name;
    Vector3 point;
    float anchorX, anchorY;
    bool autoScale;
    float maxScale, minScale;
};

// Writes one case as a JSON object. The case's name is left out, so the text holds no single quote
// and can stand inside the single-quoted shell argument modelPlaces builds.
std::string json(const PlaceCase& c, const FollowUIRenderer::View& view)
{
    std::ostringstream out;
    // Nine significant digits are enough to bring any float back unchanged, so the model starts
    // from the same values as the renderer.
    out.precision(9);
    out << "{\"point\":[" << c.point.x << "," << c.point.y << "," << c.point.z << "],\"matrix\":[";
    for (int i = 0; i < 16; ++i)
        out << (i ? "," : "") << view.viewProjection.m[i];
    // The camera position is written as the origin to agree with testView; a view from elsewhere
    // would need its own position here.
    out << "],\"camera\":[0,0,0],\"anchor\":[" << c.anchorX << "," << c.anchorY << "],\"autoScale\":"
        << (c.autoScale ? "true" : "false") << ",\"maxScale\":" << c.maxScale << ",\"minScale\":" << c.minScale
        << ",\"baseWidth\":[0.1,40],\"baseHeight\":[0,20]}";
    return out.str();
}

// Runs the model once for the whole list and reads one line per case, in the order of the cases.
// If the process can't be started or prints nothing, the result is empty, and the caller's size
// check catches it.
std::vector<std::vector<float>> modelPlaces(const std::vector<PlaceCase>& cases, const FollowUIRenderer::View& view)
{
    std::string list = "[";
    for (std::size_t i = 0; i < cases.size(); ++i)
        list += (i ? "," : "") + json(cases[i], view);
    list += "]";
    const std::string command = "/usr/bin/python3 '" + std::string(PELORIN_FOLLOW_MODEL) + "' '" + list + "'";
    std::vector<std::vector<float>> rows;
    // The deleter is pclose, which closes the stream and waits for the process on each way out of
    // the function.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return rows;
    // A row must fit in 511 characters with its line end, or fgets would hand it over in pieces
    // and they would count as extra rows.
    char line[512];
    while (std::fgets(line, sizeof(line), pipe.get()) != nullptr)
    {
        std::istringstream in(line);
        // Eight numbers: scale then offset for x, y, width and height, the order of the actual
        // array in the test. Numbers a short line lacks stay 0.
        std::vector<float> row(8);
        for (float& value : row)
            in >> value;
        rows.push_back(row);
    }
    return rows;
}
}

TEST_F(FollowUIRendererTest, PlacingMatchesTheModelOfTheRule)
{
    // The rows cover both scale limits, points behind the camera and beyond the far plane, and
    // anchors other than the corner. At distance 3 the unlimited scale would be 11 / 3, about 3.7,
    // so maxScale 2 holds it; the "in between" point is about 8.3 away, giving about 1.3, inside
    // 0.1 to 4.
    const std::vector<PlaceCase> cases = {
        {"behind the camera takes maxScale", {0, 0, -5}, 0, 0, true, 2, 0.5f},
        {"behind the camera, minScale larger", {3, 1, -5}, 0.5f, 1, true, 0.5f, 1.5f},
        {"distance 22 gives minScale", {0, 0, 22}, 0, 0, true, 2, 0.5f},
        {"distance 3 gives maxScale", {0, 0, 3}, 0, 0, true, 2, 0.5f},
        {"in between", {2, -1, 8}, 0.25f, 0.75f, true, 4, 0.1f},
        {"anchored at the bottom centre", {2, 1, 10}, 0.5f, 1, false, 0, 0},
        {"past the far plane", {0, 0, 200}, 0, 0, true, 3, 0},
    };
    const std::vector<std::vector<float>> expected = modelPlaces(cases, m_view);
    // Must stop the test rather than just report, since the loop indexes expected by case number.
    ASSERT_EQ(expected.size(), cases.size()) << "Debian's python3 runs the model";
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const PlaceCase& c = cases[i];
        SCOPED_TRACE(c.name);
        ZEPH::GUIWindow* window = makeWindow();
        FollowUIRenderer::FollowParams params;
        params.anchorX = c.anchorX;
        params.anchorY = c.anchorY;
        params.autoScale = c.autoScale;
        params.maxScale = c.maxScale;
        params.minScale = c.minScale;
        // Taken before placing, because placeWindow changes the window's size and the scale must
        // apply to the untouched one.
        params.baseWidth = window->GetWidth();
        params.baseHeight = window->GetHeight();
        FollowUIRenderer::placeWindow(*window, c.point, params, m_view);
        const float actual[] = {window->GetXPosition().scale, window->GetXPosition().offset, window->GetYPosition().scale,
                                window->GetYPosition().offset, window->GetWidth().scale, window->GetWidth().offset,
                                window->GetHeight().scale, window->GetHeight().offset};
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(actual[k], expected[i][k], 1e-4f) << "value " << k;
    }
}

TEST_F(FollowUIRendererTest, BottomCentreSitsOnTheProjectedPoint)
{
    ZEPH::GUIWindow* window = makeWindow();
    m_renderer.createFollowPosWindow(Vector3(2, 1, 10), window, m_L.get(), table("{anchorX = 0.5, anchorY = 1}"));
    m_renderer.render(m_targets, m_view, 0, 0.0f);
    const ZEPH::Vector4 clip = m_view.viewProjection.transform(ZEPH::Vector4(2, 1, 10, 1));
    const float screenX = (clip.x / clip.w + 1) * 0.5f;
    const float screenY = 0.5f - clip.y / clip.w * 0.5f;
    EXPECT_NEAR(anchorPointX(window, 0.5f, 960.0f), screenX, 1e-5f);
    // The bottom edge: the position plus the whole height.
    EXPECT_NEAR(window->GetYPosition().scale + window->GetHeight().scale, screenY, 1e-5f);
    // The height is 20 pixels with no scale part, so the y offset has to be -20 for the pixels to
    // cancel at the bottom edge.
    EXPECT_NEAR(window->GetYPosition().offset + window->GetHeight().offset, 0.0f, 1e-5f);
}

// Registers the same window three times and checks that a key left out of a later table keeps its
// earlier value.
TEST_F(FollowUIRendererTest, ParametersAreReadOnlyWhenPresent)
{
    ZEPH::GUIWindow* window = makeWindow();
    m_renderer.createFollowPosWindow(Vector3(0, 0, 11), window, m_L.get(),
                                     table("{autoScale = 1, maxScale = 3, minScale = 0, anchorX = 'left'}"));
    m_renderer.render(m_targets, m_view, 0, 0.0f);
    // At distance 11 the base size; a text anchor is no number and keeps 0.
    EXPECT_NEAR(window->GetWidth().offset, 40.0f, 1e-4f);
    // A nonzero anchor would show up here: 0.5 would shift the window left by half its width and
    // give an offset of -20.
    EXPECT_NEAR(window->GetXPosition().offset, 0.0f, 1e-6f);
    // A second table without autoScale keeps it; a false number switches it off.
    m_renderer.createFollowPosWindow(Vector3(0, 0, 22), window, m_L.get(), table("{maxScale = 2}"));
    m_renderer.render(m_targets, m_view, 0, 0.0f);
    // The base width is still 40, not a size already scaled: at distance 22 the factor is 11 / 22,
    // which gives 20.
    EXPECT_NEAR(window->GetWidth().offset, 20.0f, 1e-4f);
    m_renderer.createFollowPosWindow(Vector3(0, 0, 22), window, m_L.get(), table("{autoScale = 0}"));
    m_renderer.render(m_targets, m_view, 0, 0.0f);
    // Switching the scaling off leaves the width of the last frame, 20; it does not bring back 40.
    EXPECT_NEAR(window->GetWidth().offset, 20.0f, 1e-4f);
}

// The offset moves linearly from its old value to the new one by (tick + partial - start) /
// length, held between 0 and 1.
TEST_F(FollowUIRendererTest, OffsetTransitionRunsOverTicks)
{
    ZEPH::GUIWindow* window = makeWindow();
    // Indexing the map creates the entity, which findTarget can then find under id 7.
    m_targets.entities[7].basePoint = Vector3(0, 0, 10);
    m_renderer.createFollowObjectWindow(7, window, m_L.get(), table("{offset = {x = 0, y = 0, z = 0}}"));
    // Base point (0, 0, 10); the x offset moves the point sideways, read back from the screen x.
    const auto screenXOf = [&](float x) {
        const ZEPH::Vector4 clip = m_view.viewProjection.transform(ZEPH::Vector4(x, 0, 10, 1));
        return (clip.x / clip.w + 1) * 0.5f;
    };
    m_renderer.setFollowWindowOffset(window, Vector3(4, 0, 0), 10, 100);
    // The move starts at tick 100 and lasts 10 ticks. At 105 and a quarter, 5.25 / 10 of the way
    // to 4 is 2.1, which lands at 0.605 of the screen; 99.5 is before the start and stays at 0,
    // and 130.9 is past the end and stays at 4.
    const struct Case
    {
        std::int32_t tick;
        float partial;
        float x;
    } cases[] = {{99, 0.5f, 0}, {100, 0, 0}, {105, 0.25f, 4 * 5.25f / 10}, {110, 0, 4}, {130, 0.9f, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tick);
        m_renderer.render(m_targets, m_view, c.tick, c.partial);
        // The partial tick must reach the entity lookup unchanged, so the base point and the
        // offset are taken at the same moment.
        EXPECT_EQ(m_targets.lastPartial, c.partial);
        // With no anchor given the window's left edge sits on the point, so the scale of its
        // position alone is the screen x.
        EXPECT_NEAR(window->GetXPosition().scale, screenXOf(c.x), 1e-5f);
    }
    // A length of 0 jumps at once, in the tick it was set.
    m_renderer.setFollowWindowOffset(window, Vector3(-3, 0, 0), 0, 140);
    m_renderer.render(m_targets, m_view, 140, 0.0f);
    EXPECT_NEAR(window->GetXPosition().scale, screenXOf(-3), 1e-5f);
}

// Two windows follow one entity with the same offset, and only the one with canAroundYaw has that
// offset turned by the entity's rotation.
TEST_F(FollowUIRendererTest, AroundYawTurnsTheOffsetWithTheEntity)
{
    ZEPH::GUIWindow* turning = makeWindow("turning");
    ZEPH::GUIWindow* fixed = makeWindow("fixed");
    FollowUIRenderer::FollowTarget& target = m_targets.entities[3];
    target.basePoint = Vector3(0, 0, 10);
    // A quarter turn about y takes +x to -z.
    target.renderRotation = ZEPH::Quaternion(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0);
    m_renderer.createFollowObjectWindow(3, turning, m_L.get(), table("{offset = {x = 2, y = 1, z = 0}, canAroundYaw = true}"));
    m_renderer.createFollowObjectWindow(3, fixed, m_L.get(), table("{offset = {x = 2, y = 1, z = 0}}"));
    m_renderer.render(m_targets, m_view, 0, 0.0f);

    FollowUIRenderer::FollowParams params;
    params.baseWidth = fixed->GetWidth();
    params.baseHeight = fixed->GetHeight();
    ZEPH::GUIWindow* probe = makeWindow("probe");
    // The turned offset is (0, 1, -2), so this point is (0, 1, 8). The probe gets its place
    // straight from placeWindow, without the renderer's entries.
    FollowUIRenderer::placeWindow(*probe, target.renderRotation * Vector3(2, 1, 0) + Vector3(0, 0, 10), params, m_view);
    EXPECT_NEAR(turning->GetXPosition().scale, probe->GetXPosition().scale, 1e-5f);
    EXPECT_NEAR(turning->GetYPosition().scale, probe->GetYPosition().scale, 1e-5f);
    FollowUIRenderer::placeWindow(*probe, Vector3(2, 1, 10), params, m_view);
    EXPECT_NEAR(fixed->GetXPosition().scale, probe->GetXPosition().scale, 1e-5f);
    // Guards against both windows being placed alike: the turned one is at 0.5 across the screen
    // and the fixed one at 0.6.
    EXPECT_GT(std::fabs(turning->GetXPosition().scale - fixed->GetXPosition().scale), 0.05f);
}

// An entity that can't be found is no reason to drop the window: it stays where it was and is
// placed again once the entity appears.
TEST_F(FollowUIRendererTest, MissingEntitySkipsTheFrameAndKeepsTheEntry)
{
    ZEPH::GUIWindow* window = makeWindow();
    window->SetXPosition(UDim(0.3f, 7));
    m_renderer.createFollowObjectWindow(9, window, m_L.get(), table("{}"));
    m_renderer.render(m_targets, m_view, 0, 0.0f);
    EXPECT_EQ(window->GetXPosition(), UDim(0.3f, 7));
    EXPECT_TRUE(m_renderer.hasObjectWindow(window));
    m_targets.entities[9].basePoint = Vector3(0, 0, 10);
    m_renderer.render(m_targets, m_view, 1, 0.0f);
    EXPECT_NEAR(window->GetXPosition().scale, 0.5f, 1e-6f);
}

// What removal does depends on autoAddDeskop: without it the window lives on at its base size,
// with it the window is destroyed. Both kinds of entry are covered, and the flag is given both as
// true and as 1.
TEST_F(FollowUIRendererTest, RemovingRestoresTheBaseSizeOrDestroysTheWindow)
{
    m_targets.entities[1].basePoint = Vector3(0, 0, 22);
    ZEPH::GUIWindow* scaled = makeWindow("scaled");
    m_renderer.createFollowObjectWindow(1, scaled, m_L.get(), table("{autoScale = true, maxScale = 1}"));
    m_renderer.render(m_targets, m_view, 0, 0.0f);
    EXPECT_NEAR(scaled->GetWidth().offset, 20.0f, 1e-4f);
    m_renderer.removeFollowWindow(scaled);
    // The width is the far corner less the position: the scale within a rounding.
    EXPECT_FLOAT_EQ(scaled->GetWidth().scale, 0.1f);
    EXPECT_EQ(scaled->GetWidth().offset, 40.0f);
    EXPECT_EQ(scaled->GetHeight(), UDim(0, 20));
    EXPECT_FALSE(scaled->IsDestroy());
    EXPECT_FALSE(m_renderer.hasObjectWindow(scaled));

    ZEPH::GUIWindow* owned = makeWindow("owned");
    ZEPH::GUIWindow* placed = makeWindow("placed");
    m_renderer.createFollowObjectWindow(1, owned, m_L.get(), table("{autoAddDeskop = true}"));
    m_renderer.createFollowPosWindow(Vector3(0, 0, 22), placed, m_L.get(), table("{autoAddDeskop = 1, autoScale = true, maxScale = 1}"));
    m_renderer.render(m_targets, m_view, 0, 0.0f);
    m_renderer.removeFollowWindow(owned);
    m_renderer.removeFollowWindow(placed);
    EXPECT_TRUE(owned->IsDestroy());
    EXPECT_TRUE(placed->IsDestroy());
    EXPECT_FALSE(m_renderer.hasPosWindow(placed));
    // Destroyed windows are no one's any more; the frame goes on without them.
    m_renderer.removeFollowWindow(owned);
    m_renderer.render(m_targets, m_view, 1, 0.0f);
}

// Each call has to accept a null window, and a window that was not registered, without making an
// entry for it.
TEST_F(FollowUIRendererTest, NullWindowsAndUnknownWindowsAreIgnored)
{
    m_renderer.createFollowObjectWindow(1, nullptr, m_L.get(), table("{}"));
    m_renderer.createFollowPosWindow(Vector3(0, 0, 1), nullptr, m_L.get(), table("{}"));
    m_renderer.setFollowWindowOffset(nullptr, Vector3(1, 1, 1), 3, 0);
    m_renderer.removeFollowWindow(nullptr);
    ZEPH::GUIWindow* window = makeWindow();
    m_renderer.setFollowWindowOffset(window, Vector3(1, 1, 1), 3, 0);
    m_renderer.removeFollowWindow(window);
    EXPECT_FALSE(m_renderer.hasObjectWindow(window));
    EXPECT_FALSE(window->IsDestroy());
    // A parameter value that is no table reads nothing.
    lua_pushinteger(m_L.get(), 4);
    m_renderer.createFollowPosWindow(Vector3(0, 0, 10), window, m_L.get(), -1);
    // The entry is still made, with the default parameters.
    EXPECT_TRUE(m_renderer.hasPosWindow(window));
}

// A script's size handler, or a metamethod of its parameter table, may remove follow windows
// while the renderer walks or fills its entries.
TEST_F(FollowUIRendererTest, FollowWindowsRemovedByTheirOwnHandlersLeaveTheFrameSafe)
{
    // At distance 22 the scale is 0.5, so the first frame changes each window's size and sets off
    // the SizeChanged handlers.
    m_targets.entities[1].basePoint = Vector3(0, 0, 22);
    ZEPH::GUIWindow* first = makeWindow("first");
    ZEPH::GUIWindow* second = makeWindow("second");
    ZEPH::GUIWindow* placedFirst = makeWindow("placedFirst");
    ZEPH::GUIWindow* placedSecond = makeWindow("placedSecond");
    const char* scaling = "{autoScale = true, maxScale = 1, anchorX = 0.5}";
    m_renderer.createFollowObjectWindow(1, first, m_L.get(), table(scaling));
    m_renderer.createFollowObjectWindow(1, second, m_L.get(), table(scaling));
    m_renderer.createFollowPosWindow(Vector3(0, 0, 22), placedFirst, m_L.get(), table(scaling));
    m_renderer.createFollowPosWindow(Vector3(0, 0, 22), placedSecond, m_L.get(), table(scaling));
    // Whichever of a pair is placed first removes both.
    const auto removesBoth = [this](ZEPH::GUIWindow* a, ZEPH::GUIWindow* b) {
        // The windows are captured by value because the handler runs long after removesBoth has
        // returned and its parameters are gone.
        return [this, a, b](ZEPH::EventArgs&) {
            m_renderer.removeFollowWindow(a);
            m_renderer.removeFollowWindow(b);
            return true;
        };
    };
    // Subscribed in both directions within each pair, so the test does not depend on the order in
    // which the renderer walks its entries.
    for (auto [window, other] : {std::pair{first, second}, {second, first}, {placedFirst, placedSecond},
                                 {placedSecond, placedFirst}})
        window->subscribeEvent("SizeChanged", removesBoth(window, other));
    m_renderer.render(m_targets, m_view, 0, 0.0f);
    EXPECT_FALSE(m_renderer.hasObjectWindow(first));
    EXPECT_FALSE(m_renderer.hasObjectWindow(second));
    EXPECT_FALSE(m_renderer.hasPosWindow(placedFirst));
    EXPECT_FALSE(m_renderer.hasPosWindow(placedSecond));
    // A frame with no entries left must still run through.
    m_renderer.render(m_targets, m_view, 1, 0.0f);
}

namespace
{
// __index of a parameter table: removes the window upvalue 2 from the renderer upvalue 1, then
// answers 1 for every key.
int removeWhileRead(lua_State* L)
{
    // Light userdata are bare pointers that Lua neither owns nor keeps alive, so the renderer and
    // the window must outlive the table.
    auto* renderer = static_cast<FollowUIRenderer*>(lua_touserdata(L, lua_upvalueindex(1)));
    renderer->removeFollowWindow(static_cast<ZEPH::GUIWindow*>(lua_touserdata(L, lua_upvalueindex(2))));
    lua_pushinteger(L, 1);
    return 1;
}
}

TEST_F(FollowUIRendererTest, AParameterTableThatRemovesItsWindowWhileReadStillFollowsIt)
{
    lua_State* L = m_L.get();
    ZEPH::GUIWindow* followed = makeWindow("followed");
    ZEPH::GUIWindow* placed = makeWindow("placed");
    // The windows need entries before the removing tables are read, or the metamethod would have
    // nothing to remove.
    m_renderer.createFollowObjectWindow(1, followed, L, table("{offset = {x = 1, y = 2, z = 3}}"));
    m_renderer.createFollowPosWindow(Vector3(0, 0, 10), placed, L, table("{}"));
    // Builds an empty table, so a normal lookup of any key falls through to __index. The closure
    // takes the two pushed pointers as upvalues 1 and 2 in that order, and the metatable is popped
    // when set, leaving the table on top.
    const auto removingTable = [&](ZEPH::GUIWindow* window) {
        lua_newtable(L);
        lua_newtable(L);
        lua_pushlightuserdata(L, &m_renderer);
        lua_pushlightuserdata(L, window);
        lua_pushcclosure(L, &removeWhileRead, 2);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        return lua_gettop(L);
    };
    m_renderer.createFollowObjectWindow(1, followed, L, removingTable(followed));
    m_renderer.createFollowPosWindow(Vector3(0, 0, 10), placed, L, removingTable(placed));
    // The entry taken out in the middle of the read has to be there again once the call returns.
    EXPECT_TRUE(m_renderer.hasObjectWindow(followed));
    EXPECT_TRUE(m_renderer.hasPosWindow(placed));
    m_targets.entities[1].basePoint = Vector3(0, 0, 10);
    m_renderer.render(m_targets, m_view, 0, 0.0f);
}

namespace
{
// __index of a parameter table: destroys the window upvalue 1 and frees it at once, as a script
// can by cleaning the dead pool; then answers 1 for every key.
int freeWhileRead(lua_State* L)
{
    if (ZEPH::GUIWindowManager* manager = ZEPH::GUIWindowManager::Instance())
    {
        manager->DestroyGUIWindow(static_cast<ZEPH::GUIWindow*>(lua_touserdata(L, lua_upvalueindex(1))));
        // Destroying alone can leave the window's memory in the dead pool; emptying the pool here
        // is what makes the free happen during the read.
        manager->CleanDeadPool();
    }
    lua_pushinteger(L, 1);
    return 1;
}
}

// A handler that frees its own window while the renderer still works on it: the frame's placing,
// the removal's size restore and the parameter table's read each go on with a window that stays
// until they end.
TEST_F(FollowUIRendererTest, AHandlerThatFreesItsWindowMidCallLeavesNothingFreedInUse)
{
    lua_State* L = m_L.get();
    m_targets.entities[1].basePoint = Vector3(0, 0, 22);
    const char* scaling = "{autoScale = true, maxScale = 1}";
    ZEPH::GUIWindow* placedByFrame = makeWindow("placedByFrame");
    m_renderer.createFollowObjectWindow(1, placedByFrame, L, table(scaling));
    freeOn(*placedByFrame, "SizeChanged", *placedByFrame);
    m_renderer.render(m_targets, m_view, 0, 0.0f);
    // A second frame shows that no entry still points at the window freed during the first.
    m_renderer.render(m_targets, m_view, 1, 0.0f);

    ZEPH::GUIWindow* restored = makeWindow("restored");
    m_renderer.createFollowObjectWindow(1, restored, L, table(scaling));
    m_renderer.render(m_targets, m_view, 2, 0.0f);
    // Subscribed only after the frame has shrunk the window, so the handler is set off by the
    // removal, when the width goes back from 20 to 40, and not by the scaling.
    freeOn(*restored, "SizeChanged", *restored);
    m_renderer.removeFollowWindow(restored);

    for (const bool byObject : {true, false})
    {
        SCOPED_TRACE(byObject ? "an object window" : "a position window");
        ZEPH::GUIWindow* read = makeWindow("read");
        lua_newtable(L);
        lua_newtable(L);
        lua_pushlightuserdata(L, read);
        lua_pushcclosure(L, &freeWhileRead, 1);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        if (byObject)
            m_renderer.createFollowObjectWindow(1, read, L, lua_gettop(L));
        else
            m_renderer.createFollowPosWindow(Vector3(0, 0, 22), read, L, lua_gettop(L));
        // Drops the table, whose closure still holds the pointer to the window, before the next
        // round.
        lua_settop(L, 0);
    }
    m_renderer.render(m_targets, m_view, 3, 0.0f);
}
