/*
 * Checks the ocean's grid, property texts, queue choice, clocks and hit test without drawing
 * anything. The first tests call OceanRender directly, with a flat terrain, a callback or nothing
 * as the ground, and read back its vertices and indices. The Ocean fixture drives an OceanObject
 * that has no scene: values go in through setProperty() and are read from the getters or from the
 * render's own fields. Clocks and grid rebuilds take effect only after prepare(), so those tests
 * call it first. The last test gets its ocean from a scene file instead.
 */
#include "tests/engine/enginescene/SceneTestSupport.h"

#include "engine/enginescene/OceanObject.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// A flat terrain of 16 x 16 unit cells at the height given.
std::unique_ptr<Terrain> flatTerrain(float height)
{
    // One batch of 16 cells of size 1 covers 0 to 16 on both axes. No samples are imported, so the
    // height passed here is the ground everywhere inside.
    auto terrain = std::make_unique<Terrain>(nullptr, 1, 1, 1.0f, 16, height);
    terrain->initWithoutData();
    return terrain;
}

// Exact float comparison works because the coordinates the tests ask for are multiples of 0.5,
// which binary floats hold exactly. A vertex that does not exist is recorded as a failure, and the
// test goes on with -1.
float depthAt(const OceanRender& render, float x, float z)
{
    for (const OceanRender::Vertex& vertex : render.getVertices())
        if (vertex.x == x && vertex.z == z)
            return vertex.depth;
    ADD_FAILURE() << "no vertex at " << x << ", " << z;
    return -1.0f;
}
}

TEST(OceanGrid, DefaultGridSpansOneCellEachSideOfTheOrigin)
{
    OceanRender render;
    // A half count of N gives 2N + 1 vertices a side: here 3 x 3 = 9 vertices, and 2 x 2 cells of
    // 6 indices = 24.
    render.buildGrid(Vector3(3.0f, 5.0f, -2.0f), 1, nullptr);
    ASSERT_EQ(render.getVertexCount(), 9u);
    ASSERT_EQ(render.getIndexCount(), 24u);
    const auto& vertices = render.getVertices();
    // The vertices hold world positions. The first is the lowest corner, (3 - 1, -2 - 1), and the
    // last the highest, (3 + 1, -2 + 1).
    EXPECT_FLOAT_EQ(vertices.front().x, 2.0f);
    EXPECT_FLOAT_EQ(vertices.front().z, -3.0f);
    EXPECT_FLOAT_EQ(vertices.back().x, 4.0f);
    EXPECT_FLOAT_EQ(vertices.back().z, -1.0f);
    for (const auto& vertex : vertices)
    {
        EXPECT_FLOAT_EQ(vertex.y, 5.0f);
        EXPECT_FLOAT_EQ(vertex.depth, OceanRender::NoGroundDepth);
    }
    // With three vertices to a row, the first cell has corners 0 and 1 in one row and 3 and 4 in
    // the next. Its two triangles share the diagonal from 0 to 4.
    const std::vector<std::uint16_t> firstCell(render.getIndices().begin(), render.getIndices().begin() + 6);
    EXPECT_EQ(firstCell, (std::vector<std::uint16_t>{0, 1, 4, 0, 4, 3}));
    // The world box reaches 0.1 above and below the flat surface, so it has some thickness. The
    // local box is relative to the ocean's position, which is why its x starts at -1 and not at 2.
    EXPECT_FLOAT_EQ(render.getWorldBox().vMin.y, 4.9f);
    EXPECT_FLOAT_EQ(render.getWorldBox().vMax.y, 5.1f);
    EXPECT_FLOAT_EQ(render.getLocalBox().vMin.x, -1.0f);
    EXPECT_FLOAT_EQ(render.waveParam[0], 0.5f);

    // A half count of 0 leaves a single vertex and no cell. Building again on the same object must
    // also drop the indices of the first grid.
    render.buildGrid(Vector3(3.0f, 5.0f, -2.0f), 0, nullptr);
    EXPECT_EQ(render.getVertexCount(), 1u);
    EXPECT_EQ(render.getIndexCount(), 0u);
    EXPECT_TRUE(render.getIndices().empty());
}

TEST(OceanGrid, LargestGridKeepsEveryIndexInRange)
{
    OceanRender render;
    // The largest half count, 127, gives 255 x 255 = 65025 vertices, so the last index is 65024
    // and fits 16 bits. One more would give 257 x 257 = 66049 vertices, and the indices would
    // overflow.
    render.buildGrid(Vector3(0.0f, 0.0f, 0.0f), OceanRender::MaxHalfGridCount, nullptr);
    EXPECT_EQ(render.getVertexCount(), 65025u);
    EXPECT_EQ(render.getIndexCount(), 254u * 254u * 6u);
    EXPECT_EQ(*std::max_element(render.getIndices().begin(), render.getIndices().end()), 65024);
}

TEST(OceanGrid, DepthsComeFromTheTerrainInsideItsExtent)
{
    OceanRender render;
    const auto low = flatTerrain(2.0f);
    render.buildGrid(Vector3(1.0f, 5.0f, 1.0f), 1, low.get());
    // Depth is the surface height minus the ground height, 5 - 2 = 3. Vertices with x or z at
    // exactly 0 lie on the terrain's lower edge, which counts as outside.
    EXPECT_FLOAT_EQ(depthAt(render, 1.0f, 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(depthAt(render, 0.0f, 1.0f), OceanRender::NoGroundDepth);
    EXPECT_FLOAT_EQ(depthAt(render, 1.0f, 0.0f), OceanRender::NoGroundDepth);

    const auto high = flatTerrain(7.0f);
    render.buildGrid(Vector3(1.0f, 5.0f, 1.0f), 1, high.get());
    // Ground at 7 stands above the surface at 5. The difference of -2 is held at 0, so a depth
    // never goes negative here.
    EXPECT_FLOAT_EQ(depthAt(render, 2.0f, 2.0f), 0.0f);

    // Centred on the far edge, the grid has columns at x = 15, 16 and 17. Only 15 finds ground, so
    // the upper edge at 16 is outside just as the lower one is.
    render.buildGrid(Vector3(16.0f, 5.0f, 8.0f), 1, low.get());
    EXPECT_FLOAT_EQ(depthAt(render, 15.0f, 8.0f), 3.0f);
    EXPECT_FLOAT_EQ(depthAt(render, 16.0f, 8.0f), OceanRender::NoGroundDepth);
    EXPECT_FLOAT_EQ(depthAt(render, 17.0f, 8.0f), OceanRender::NoGroundDepth);
}

TEST(OceanGrid, UpdateDepthsAsksTheGroundBelowTruncatedPoints)
{
    OceanRender render;
    // The vertices stand at -0.5, 0.5 and 1.5 on each axis. Truncation goes toward zero, so the
    // ground is asked at 0, 0 and 1, and the negative column is not moved to -1.
    render.buildGrid(Vector3(0.5f, 5.0f, 0.5f), 1, nullptr);
    std::vector<Vector3> asked;
    // The return value says whether there is ground, and the reference carries its height. This
    // ground differs by the sign of the truncated x and refuses z = 0, so each result tells which
    // point was asked.
    render.updateDepths([&asked](const Vector3& at, float& ground) {
        asked.push_back(at);
        ground = at.x > 0.0f ? 2.0f : 8.0f;
        return at.z > 0.0f;
    });
    ASSERT_EQ(asked.size(), 9u);
    // The middle vertex (0.5, 0.5) is asked at (0, 0). The point's height of 10 lies above both
    // the surface at 5 and the higher ground at 8.
    EXPECT_EQ(asked[4], Vector3(0.0f, 10.0f, 0.0f));
    EXPECT_FLOAT_EQ(depthAt(render, 1.5f, 1.5f), 3.0f);
    EXPECT_FLOAT_EQ(depthAt(render, 1.5f, -0.5f), 10.0f); // z truncated to 0: no ground
    EXPECT_FLOAT_EQ(depthAt(render, 0.5f, 1.5f), 0.0f);  // x truncated to 0: ground at 8, above

    // Depths are updated from the CPU copy of the vertices. Once that copy is freed the update
    // must return without calling the ground function at all.
    render.freeCpuArrays();
    asked.clear();
    render.updateDepths([&asked](const Vector3& at, float&) {
        asked.push_back(at);
        return true;
    });
    EXPECT_TRUE(asked.empty());
}

// The recorder is declared before the ocean, so it is built first and destroyed last and outlives
// the object whose messages it counts.
struct Ocean : testing::Test
{
    MessageRecorder recorder;
    OceanObject ocean{nullptr};

    std::string value(const std::string& key)
    {
        String text;
        EXPECT_TRUE(ocean.getPropertyValue(key.c_str(), text)) << key;
        return text.c_str();
    }
};

TEST_F(Ocean, HalfGridCountIsClampedWithOneWarning)
{
    ocean.setName("bay");
    int warnings = 0;
    // Both values are over the limit of 127. The second is 2^31, one more than a signed 32-bit
    // integer holds, so it must be clamped and not wrap to a negative count. The recorder keeps
    // earlier messages, hence the expected total grows to 1 and then 2.
    for (const char* count : {"200", "2147483648"})
    {
        EXPECT_TRUE(ocean.setProperty("rw_halfgridnum", count));
        EXPECT_EQ(ocean.getHalfGridCount(), OceanRender::MaxHalfGridCount) << count;
        EXPECT_EQ(countMessages(recorder, "OceanObject bay half grid count"), ++warnings) << count;
    }
    // The limit itself is accepted without a warning. Text that is no number is also accepted and
    // reads as 0, again without a warning, so the total at the end is unchanged.
    EXPECT_TRUE(ocean.setProperty("rw_halfgridnum", "127"));
    EXPECT_TRUE(ocean.setProperty("rw_halfgridnum", "x"));
    EXPECT_EQ(ocean.getHalfGridCount(), 0u);
    EXPECT_EQ(countMessages(recorder, "half grid count"), warnings);
}

TEST_F(Ocean, ValuesAreWrittenBackInTheirTextForms)
{
    EXPECT_TRUE(ocean.setProperty("oc_wavedirect", "0.5 2"));
    EXPECT_EQ(value("oc_wavedirect"), "0.5 2");
    EXPECT_EQ(value("oc_shorecolor"), "0 0.475 0.474 1");
    EXPECT_TRUE(ocean.setProperty("oc_seacolor", "0.1 0.2 0.3 0.4"));
    EXPECT_EQ(value("oc_seacolor"), "0.1 0.2 0.3 0.4");
    EXPECT_FLOAT_EQ(ocean.getRender().seaColor[2], 0.3f);
    // Text that cannot be read as a colour is not refused: the call returns true and the old
    // colour gives way to opaque black.
    EXPECT_TRUE(ocean.setProperty("oc_seacolor", "junk"));
    EXPECT_EQ(value("oc_seacolor"), "0 0 0 1");
    // An alpha of 0 given in the text is kept, so it does not trigger the opaque fallback.
    EXPECT_TRUE(ocean.setProperty("oc_shorecolor", "1 0 0 0"));
    EXPECT_EQ(value("oc_shorecolor"), "1 0 0 0");
    EXPECT_EQ(value("oc_higheffective"), "true");
    EXPECT_TRUE(ocean.setProperty("oc_higheffective", "false"));
    EXPECT_EQ(value("oc_higheffective"), "false");
    EXPECT_EQ(value("rw_halfgridnum"), "1");
    EXPECT_EQ(value("oc_wavespeed"), "0.125");
    EXPECT_TRUE(ocean.setProperty("oc_phasest", "2.5"));
    EXPECT_FLOAT_EQ(ocean.getRender().oceanParam[0], 2.5f);
    EXPECT_TRUE(ocean.setProperty("wr_normalmap", "n.tga"));
    EXPECT_EQ(value("wr_normalmap"), "n.tga");

    std::int32_t type = -1;
    EXPECT_TRUE(ocean.getPropertyType("wr_normalmap", type));
    EXPECT_EQ(type, 31);
    EXPECT_TRUE(ocean.getPropertyType("wr_foammap", type));
    EXPECT_EQ(type, 20);
    EXPECT_FALSE(ocean.getPropertyType("nope", type));
    String text;
    EXPECT_FALSE(ocean.getPropertyValue("nope", text));
    EXPECT_FALSE(ocean.setProperty("nope", "1"));

    std::vector<std::pair<String, bool>> list;
    ocean.getPropertyList(list);
    // The order of the list is checked as well as its length, so a new key changes this count and
    // may change the first or last name.
    ASSERT_EQ(list.size(), 17u);
    EXPECT_EQ(list.front().first, String("rw_halfgridnum"));
    EXPECT_EQ(list.back().first, String("oc_higheffective"));
}

TEST_F(Ocean, FormFollowsTheSwitchAndTheHighEffectFlag)
{
    // The ocean reads the switch from this singleton, so it must exist before the queue name is
    // asked. The loop uses EXPECT, which lets a failed case still reach destroy() and leaves no
    // switch set for later tests.
    SceneManager& manager = *Singleton<SceneManager>::create();
    const struct
    {
        bool sw;
        const char* flag;
        const char* queue;
    } cases[] = {{false, "true", "Ocean"}, {false, "false", "Ocean"}, {true, "false", "Ocean"},
                 {true, "true", "Ocean_high"}};
    for (const auto& c : cases)
    {
        manager.setSwitch(SceneManager::SwitchOceanHigh, c.sw);
        ocean.setProperty("oc_higheffective", c.flag);
        EXPECT_EQ(ocean.getQueueName(), String(c.queue)) << c.sw << " " << c.flag;
    }
    Singleton<SceneManager>::destroy();
}

TEST_F(Ocean, ClocksAdvanceWhilePreparedAndWrap)
{
    // Before prepare() an update leaves the clocks at 0.
    ocean.update(1000);
    EXPECT_FLOAT_EQ(ocean.getRender().waveScale[0], 0.0f);
    ocean.prepare();
    ASSERT_TRUE(ocean.isPrepared());
    // With the default wave speed of 0.125, an update of 1000 counts as one second and moves the
    // clocks by 0.125.
    ocean.update(1000);
    const OceanRender& render = ocean.getRender();
    EXPECT_FLOAT_EQ(render.waveScale[0], 0.125f);
    EXPECT_FLOAT_EQ(render.waveScale[1], 0.125f);
    EXPECT_FLOAT_EQ(render.waveMovement[0], 0.125f);
    EXPECT_FLOAT_EQ(render.waveMovement[1], 0.125f);

    // Floats just below one million are 1/16 apart, so this start is exact and the next step lands
    // on 1000000. There the clock jumps to -1000000. Its neighbour at 5 only advances, so each
    // clock wraps by itself, and the movement passes two million without wrapping.
    ocean.getRender().waveScale[0] = 1000000.0f - 0.125f;
    ocean.getRender().waveScale[1] = 5.0f;
    ocean.getRender().waveMovement[0] = 2000000.0f;
    ocean.update(1000);
    EXPECT_FLOAT_EQ(render.waveScale[0], -1000000.0f);
    EXPECT_FLOAT_EQ(render.waveScale[1], 5.125f);
    EXPECT_FLOAT_EQ(render.waveMovement[0], 2000000.125f);
}

TEST_F(Ocean, PreparingBuildsTheGridAndRebuildsOnItsKeys)
{
    ocean.prepare();
    EXPECT_EQ(ocean.getRender().getVertexCount(), 9u);
    EXPECT_TRUE(ocean.getRender().getVertices().empty()); // not the editing mode
    // On a prepared ocean the key rebuilds the grid at once: a half count of 2 gives 5 x 5 = 25
    // vertices. The cell size below rebuilds it too, reaching 2 cells x 2 units = 4 from the
    // origin.
    EXPECT_TRUE(ocean.setProperty("rw_halfgridnum", "2"));
    EXPECT_EQ(ocean.getRender().getVertexCount(), 25u);
    EXPECT_TRUE(ocean.setProperty("oc_gridsize", "2"));
    EXPECT_FLOAT_EQ(ocean.getWorldBox().vMax.x, 4.0f);
}

TEST_F(Ocean, HitTestAgainstTheSmallSphere)
{
    float distance = -1.0f;
    // This ray starts outside the sphere and points away from it. The miss still writes the
    // distance, replacing -1 with 0.
    EXPECT_FALSE(ocean.hitTest(Ray(Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 0.0f, 1.0f)), distance));
    EXPECT_FLOAT_EQ(distance, 0.0f);
    // The sphere has a radius of 0.13 about the origin, so from z = 1 the ray meets it after 1 -
    // 0.13 = 0.87. The next ray starts at the centre and gets the way out, 0.13.
    EXPECT_TRUE(ocean.hitTest(Ray(Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 0.0f, -1.0f)), distance));
    EXPECT_NEAR(distance, 0.87f, 1e-5f);
    EXPECT_TRUE(ocean.hitTest(Ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)), distance));
    EXPECT_NEAR(distance, 0.13f, 1e-5f);
}
}

namespace ZEPH
{
TEST(OceanScene, SceneFileOceansTakeTheirAttributesAsKeys)
{
    SceneFiles files;
    // The type number is the decimal value of GameObject::KindOcean, as the check on getKind()
    // shows. The keys reach the object through the same names setProperty() takes.
    files.write("s.scene", "<BlockSize>16, 0</BlockSize><BlockCount>1, 0</BlockCount><GameObjectRoot>"
                           "<O t=\"134217728\" n=\"bay\"><P k=\"rw_halfgridnum\" v=\"3\"/>"
                           "<P k=\"oc_wavedirect\" v=\"0.5 2\"/></O>"
                           "</GameObjectRoot>");
    TestScene scene("", "s", 0.0f);
    scene.loadSceneFromXml();
    auto* ocean = dynamic_cast<OceanObject*>(scene.getGameObject("bay"));
    ASSERT_NE(ocean, nullptr);
    EXPECT_EQ(ocean->getKind(), GameObject::KindOcean);
    EXPECT_EQ(ocean->getHalfGridCount(), 3u);
    String text;
    EXPECT_TRUE(ocean->getPropertyValue("oc_wavedirect", text));
    EXPECT_EQ(text, String("0.5 2"));
}
}
