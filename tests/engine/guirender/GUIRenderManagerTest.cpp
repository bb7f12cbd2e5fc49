// The GUI render manager's colour packing, clip decisions, batching and task scissor.
#include "GUIRenderTestSupport.h"

#include "engine/guirender/GUIColourPacker.h"
#include "engine/log/ErrorReport.h"
#include "engine/render/Viewport.h"
#include "engine/texture/Texture.h"
#include "tests/support/TempFolderRegistry.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace ZEPH
{
namespace
{
// Follows GUI records from queuing to pixels. Quads, triangle lists and tasks enter the front list
// through the Add calls, where the clip rectangle in force decides whether a record is dropped and
// which clip it keeps. GenerateBatches then groups the records in submission order, and
// RenderBatches draws the groups; Render with the immediate mode does both and leaves the list
// empty. Clip, window-size and new-UI settings stay on the manager between calls, and records stay
// in the list until it is cleared or rendered, so a test that loops over cases sets or clears them
// each time.
const ColourRect kWhite(Color(1.0f, 1.0f, 1.0f, 1.0f));

// Returns the levels in the order the batch container is walked, so a test can check the numbering
// and the ordering with one comparison.
std::vector<std::uint16_t> levels(const GUIRenderManager::DrawList& list)
{
    std::vector<std::uint16_t> found;
    for (const auto& entry : list.batches)
        found.push_back(entry.first.level);
    return found;
}
}

TEST(GUIColourPacker, ChannelsClampRoundAndLieRGBAInMemory)
{
    struct Case
    {
        float channel;
        std::uint32_t packed;
    };
    // Channels are clamped to 0..1, scaled to 255 and rounded: 0.5 gives 127.5 and becomes 128,
    // and 0.2 gives 51.
    const Case cases[] = {{1.5f, 255}, {1.0f, 255}, {-0.2f, 0}, {0.0f, 0}, {0.5f, 128}, {0.2f, 51}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channel);
        // The multiplication repeats the byte in all four channels: 51 is 0x33 and becomes
        // 0x33333333.
        EXPECT_EQ(packGUIColour(Color(c.channel, c.channel, c.channel, c.channel)), c.packed * 0x01010101u);
    }
    // The remembered colour gives way to the next one.
    const std::uint32_t packed = packGUIColour(Color(0.2f, 0.4f, 0.6f, 0.8f));
    std::uint8_t bytes[4];
    // Copying the bytes out checks the order in memory, which is what a vertex attribute reads,
    // and not merely the value of the integer.
    std::memcpy(bytes, &packed, sizeof bytes);
    EXPECT_EQ(bytes[0], 51);
    EXPECT_EQ(bytes[1], 102);
    EXPECT_EQ(bytes[2], 153);
    EXPECT_EQ(bytes[3], 204);
    EXPECT_EQ(packGUIColour(Color(0.2f, 0.4f, 0.6f, 0.8f)), packed);
    // Alpha alone differs from the colour packed just before, so a remembered colour compared by
    // red, green and blue would return the old alpha of 204 here.
    EXPECT_EQ(packGUIColour(Color(0.2f, 0.4f, 0.6f, 1.0f)), (packed & 0x00FFFFFFu) | 0xFF000000u);
}

using GUIRenderManagerTest = GUIRenderTest;

// Each case queues a quad and a triangle list over the same area, since both must take the same
// clip decision.
TEST_F(GUIRenderManagerTest, QuadsAreClippedQueuedOrDroppedByTheClipRectangle)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const Rect clip(8.0f, 8.0f, 24.0f, 24.0f);
    struct Case
    {
        const char* label;
        bool clipping;
        bool newUI;
        Rect area;
        bool queued;
        // An empty rectangle means that the record carries no clip.
        Rect recordClip;
    };
    // An area inside the clip, its edges included, needs no cutting and carries no clip; one
    // partly outside carries the whole clip. Area (0, 0)..(4, 4) shares nothing with (8, 8)..(24,
    // 24) and is dropped, as is (0, 0)..(8, 8), which meets it in a single point. With the new UI
    // neither shortcut applies: even the outside quad is queued with its clip.
    const Case cases[] = {
        {"no clipping", false, false, Rect(0, 0, 4, 4), true, Rect()},
        {"wholly inside", true, false, Rect(10, 10, 20, 20), true, Rect()},
        {"on the clip's edges", true, false, Rect(8, 8, 24, 24), true, Rect()},
        {"partly outside", true, false, Rect(4, 10, 20, 20), true, clip},
        {"wholly outside", true, false, Rect(0, 0, 4, 4), false, Rect()},
        {"touching the clip", true, false, Rect(0, 0, 8, 8), false, Rect()},
        {"new UI, inside", true, true, Rect(10, 10, 20, 20), true, clip},
        {"new UI, outside", true, true, Rect(0, 0, 4, 4), true, clip},
    };
    Texture* white = plainTexture(255, 255, 255, 255);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Set for every case, because the setting would otherwise carry over from the case before.
        setNewUI(c.newUI);
        if (c.clipping)
            gui().SetClipRect(clip);
        else
            gui().ClearClipRect();
        quad(c.area, kWhite, white, material(GUIMaterial_CullBack));
        GUIRenderManager::Vertices triangles(3);
        gui().AddTriangles(Vector3(c.area.left, c.area.top, 0), Vector3(c.area.right, c.area.bottom, 0),
                           Vector3(c.area.left, c.area.bottom, 0), Vector3(c.area.right, c.area.top, 0), triangles,
                           white, nullptr, material(GUIMaterial_CullBack));
        // The caller's vertices are taken even when the clip drops the list, so a caller must not
        // count on having them afterwards.
        EXPECT_TRUE(triangles.empty());
        const std::vector<GUIRenderManager::DrawInfo>& records = gui().GetFrontList().records;
        // Two records, the quad and the triangles, or none at all.
        ASSERT_EQ(records.size(), c.queued ? 2u : 0u);
        for (const GUIRenderManager::DrawInfo& record : records)
            EXPECT_EQ(record.clipRect, c.recordClip);
        if (c.queued)
        {
            EXPECT_FALSE(records[0].isCustomTriangles);
            EXPECT_TRUE(records[1].isCustomTriangles);
            EXPECT_EQ(gui().GetFrontList().verticesOf(records[1]).size(), 3u);
        }
        // The next case counts its records from zero.
        gui().GetFrontList().clear();
    }
    gui().ClearClipRect();
    // An empty material reference, with the clip cleared first so that the clip cannot be what
    // drops the quad.
    quad(Rect(0, 0, 4, 4), kWhite, white, Ref<Material>());
    EXPECT_TRUE(gui().GetFrontList().records.empty()) << "a null material queues nothing";
    GUIRenderManager::Vertices none;
    gui().AddTriangles(Vector3(0, 0, 0), Vector3(4, 4, 0), Vector3(0, 4, 0), Vector3(4, 0, 0), none, white, nullptr,
                       material(GUIMaterial_CullBack));
    EXPECT_TRUE(gui().GetFrontList().records.empty()) << "no triangles queue nothing";
}

// Corners given in one array queue the record four corners give, clipped and dropped alike.
TEST_F(GUIRenderManagerTest, CornersInAnArrayQueueTheRecordOfFourCorners)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* white = plainTexture(255, 255, 255, 255);
    Texture* mask = plainTexture(0, 0, 0, 255);
    const ColourRect colours(Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 0.5f));
    const ColourRect brightness(Color(0.25f, 0.5f, 0.75f, 1.0f));
    const Rect uv(0.125f, 0.25f, 0.5f, 0.75f);
    // The corners run top left, bottom right, bottom left, top right. Each has a depth of its own,
    // so two corners swapped on the way into the record would show even where x or y agree.
    const std::array<Vector3, 4> corners{Vector3(4, 10, 1), Vector3(20, 20, 2), Vector3(4, 20, 3), Vector3(20, 10, 4)};
    struct Case
    {
        const char* label;
        bool clipping;
        std::array<Vector3, 4> corners;
    };
    const std::array<Vector3, 4> outside{Vector3(0, 0, 0), Vector3(4, 4, 0), Vector3(0, 4, 0), Vector3(4, 0, 0)};
    const Case cases[] = {{"no clip", false, corners}, {"cut by the clip", true, corners}, {"outside it", true, outside}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (c.clipping)
            gui().SetClipRect(Rect(8.0f, 8.0f, 24.0f, 24.0f));
        else
            gui().ClearClipRect();
        const std::array<Vector3, 4>& q = c.corners;
        // The same quad goes in twice, first through the four-corner form and then through the
        // array form, so records 0 and 1 must match field by field.
        gui().AddQuad(q[0], q[1], q[2], q[3], uv, colours, brightness, white, mask, material(GUIMaterial_CullBack));
        gui().AddQuad(q, uv, colours, brightness, white, mask, material(GUIMaterial_CullBack));
        const std::vector<GUIRenderManager::DrawInfo>& records = gui().GetFrontList().records;
        // The outside quad must be dropped by both forms; a single record would mean that they
        // disagree about the clip.
        ASSERT_EQ(records.size(), c.corners == outside ? 0u : 2u);
        if (!records.empty())
        {
            const GUIRenderManager::DrawInfo& four = records[0];
            const GUIRenderManager::DrawInfo& array = records[1];
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ(array.corners[i], four.corners[i]);
            EXPECT_EQ(array.uvRect, four.uvRect);
            EXPECT_EQ(array.clipRect, four.clipRect);
            const GUIRenderManager::DrawList& list = gui().GetFrontList();
            // Colours and brightness are read through the list, because a record does not hold
            // them itself when the corners differ.
            EXPECT_EQ(list.coloursOf(array), list.coloursOf(four));
            EXPECT_EQ(list.brightnessOf(array), list.brightnessOf(four));
            EXPECT_EQ(array.texture0.get(), white);
            EXPECT_EQ(array.texture1.get(), mask);
            EXPECT_EQ(array.material.get(), four.material.get());
            EXPECT_FALSE(array.isCustomTriangles);
            EXPECT_FALSE(array.isCustomRenderTask);
            // A plain quad has no vertices of its own in the list; they are made when the batches
            // are.
            EXPECT_TRUE(gui().GetFrontList().verticesOf(array).empty());
        }
        gui().GetFrontList().clear();
    }
    gui().ClearClipRect();
}

TEST_F(GUIRenderManagerTest, QueuedRecordsKeepTheirTexturesUntilTheListEmpties)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* page = plainTexture(255, 255, 255, 255);
    Texture* image = plainTexture(255, 0, 0, 255);
    Texture* mask = plainTexture(0, 0, 0, 255);
    // The counts are taken before anything is queued, so they cover the references held outside
    // the list.
    const std::int32_t pageCount = page->getRefCount();
    const std::int32_t imageCount = image->getRefCount();
    const std::int32_t maskCount = mask->getRefCount();
    // A run of one texture, a masked image between, and the first texture again.
    for (int i = 0; i < 3; ++i)
        quad(Rect(0, 0, 4, 4), kWhite, page, material(GUIMaterial_CullBack));
    // The masked quad breaks the run, so the page has to be held correctly across a change of
    // texture and back.
    quad(Rect(0, 0, 4, 4), kWhite, image, material(GUIMaterial_Mask), mask);
    quad(Rect(0, 0, 4, 4), kWhite, page, material(GUIMaterial_CullBack));
    const GUIRenderManager::DrawList& list = gui().GetFrontList();
    ASSERT_EQ(list.records.size(), 5u);
    EXPECT_EQ(list.records[4].texture0.get(), page);
    EXPECT_EQ(list.records[3].texture1.get(), mask);
    // Greater, and not a fixed number, since a run of one texture need not add a reference for
    // each record.
    EXPECT_GT(page->getRefCount(), pageCount);
    EXPECT_GT(image->getRefCount(), imageCount);
    EXPECT_GT(mask->getRefCount(), maskCount);
    gui().GetFrontList().clear();
    // After clearing, the counts must match exactly: a higher one would be a leaked reference, a
    // lower one a reference released twice.
    EXPECT_EQ(page->getRefCount(), pageCount);
    EXPECT_EQ(image->getRefCount(), imageCount);
    EXPECT_EQ(mask->getRefCount(), maskCount);
}

TEST_F(GUIRenderManagerTest, QueuedRecordsKeepTheirMaterialsUntilTheListEmpties)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* page = plainTexture(255, 255, 255, 255);
    // Raw pointers, so the test adds no reference of its own to the counts it compares.
    Material* plain = material(GUIMaterial_CullBack).get();
    Material* font = material(GUIMaterial_Font).get();
    Material* mask = material(GUIMaterial_Mask).get();
    const std::int32_t plainCount = plain->getRefCount();
    const std::int32_t fontCount = font->getRefCount();
    const std::int32_t maskCount = mask->getRefCount();
    // Runs of one material, two alternating, and a third between them.
    for (int i = 0; i < 3; ++i)
        quad(Rect(0, 0, 4, 4), kWhite, page, material(GUIMaterial_CullBack));
    // Alternating materials change on every record, unlike the run before, and so exercise the
    // other way of keeping references.
    for (int i = 0; i < 2; ++i)
    {
        quad(Rect(0, 0, 4, 4), kWhite, page, material(GUIMaterial_Font));
        quad(Rect(0, 0, 4, 4), kWhite, page, material(GUIMaterial_CullBack));
    }
    quad(Rect(0, 0, 4, 4), kWhite, page, material(GUIMaterial_Mask));
    quad(Rect(0, 0, 4, 4), kWhite, page, material(GUIMaterial_Font));
    const GUIRenderManager::DrawList& list = gui().GetFrontList();
    // Three plain, two pairs of font and plain, then mask and font: 3 + 4 + 2 = 9, which puts the
    // mask at index 7.
    ASSERT_EQ(list.records.size(), 9u);
    EXPECT_EQ(list.records[7].material.get(), mask);
    EXPECT_GT(plain->getRefCount(), plainCount);
    EXPECT_GT(font->getRefCount(), fontCount);
    EXPECT_GT(mask->getRefCount(), maskCount);
    gui().GetFrontList().clear();
    EXPECT_EQ(plain->getRefCount(), plainCount);
    EXPECT_EQ(font->getRefCount(), fontCount);
    EXPECT_EQ(mask->getRefCount(), maskCount);
}

// Each case adds a real task and an empty one; at most the first may leave a record.
TEST_F(GUIRenderManagerTest, TasksCoverTheScreenOrTheirWindowReducedByTheClip)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* label;
        // False lets the task cover the screen, true holds it to its window; either area is then
        // cut by the clip.
        bool byWindowSize;
        bool clipping;
        Rect clip;
        Rect area;
        bool queued;
        Rect recordClip;
    };
    // 40 wide and 30 high, which makes it the wider window of the second case.
    const Rect wide(10, 10, 50, 40);
    // In screen mode the area starts at the origin, and a window 40 wide stretches it to 40. In
    // window mode (10, 10)..(50, 40) cut by (0, 0)..(20, 20) leaves (10, 10)..(20, 20), while a
    // clip ending at 8 leaves nothing and the task is not queued.
    const Case cases[] = {
        {"screen, no clip", false, false, Rect(), Rect(10, 10, 20, 20), true, Rect(0, 0, Size, Size)},
        {"screen, wider window", false, false, Rect(), wide, true, Rect(0, 0, 40, Size)},
        {"screen, clipped", false, true, Rect(4, 6, 12, 30), Rect(10, 10, 20, 20), true, Rect(4, 6, 12, 30)},
        {"window, no clip", true, false, Rect(), wide, true, wide},
        {"window, clipped", true, true, Rect(0, 0, 20, 20), wide, true, Rect(10, 10, 20, 20)},
        {"window, clipped away", true, true, Rect(0, 0, 8, 8), wide, false, Rect()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        gui().setClipCustomRenderTaskByWindowSize(c.byWindowSize);
        if (c.clipping)
            gui().SetClipRect(c.clip);
        else
            gui().ClearClipRect();
        gui().AddCustomRenderTask(c.area, [] {});
        // A task object with nothing to call is refused when it is added, so the flush never has
        // to call it.
        gui().AddCustomRenderTask(c.area, GUIRenderManager::Task());
        const std::vector<GUIRenderManager::DrawInfo>& records = gui().GetFrontList().records;
        ASSERT_EQ(records.size(), c.queued ? 1u : 0u) << "an empty task queues nothing";
        if (c.queued)
        {
            EXPECT_EQ(records[0].clipRect, c.recordClip);
        }
        gui().GetFrontList().clear();
    }
}

TEST_F(GUIRenderManagerTest, BatchesFollowSubmissionOrderAndDrawInIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* red = plainTexture(255, 0, 0, 255);
    Texture* green = plainTexture(0, 255, 0, 255);
    // A, B and C overlap at (12..20, 12..20); C is drawn last and shows there.
    quad(Rect(0, 0, 20, 20), kWhite, red, material(GUIMaterial_CullBack));
    quad(Rect(8, 8, 24, 24), kWhite, green, material(GUIMaterial_CullBack));
    // Same texture and material as the first quad, but joining that batch would draw it beneath
    // the green one.
    quad(Rect(12, 12, 32, 32), kWhite, red, material(GUIMaterial_CullBack));
    GUIRenderManager::DrawList& front = gui().GetFrontList();
    gui().GenerateBatches(front);
    // Levels count up from 1 here, one for each change of state, so walking the batches in key
    // order repeats the submission order.
    EXPECT_EQ(levels(front), (std::vector<std::uint16_t>{1, 2, 3}));
    std::vector<const Texture*> textures;
    for (const auto& entry : front.batches)
        textures.push_back(entry.first.texture0);
    EXPECT_EQ(textures, (std::vector<const Texture*>{red, green, red}));
    beginTarget(Color(0.0f, 0.0f, 0.0f, 1.0f));
    // Draws the batches without emptying the list, hence the explicit clear after it.
    gui().RenderBatches(front);
    front.clear();
    // Pixel rows count from the bottom while the GUI counts from the top, hence Size - 1 - y.
    // Point (4, 4) lies in A alone.
    EXPECT_TRUE(pixelIs(4, Size - 1 - 4, {255, 0, 0}));
    // Point (22, 10) is right of A, which ends at 20, and above C, which starts at 12, so B shows.
    EXPECT_TRUE(pixelIs(22, Size - 1 - 10, {0, 255, 0}));
    EXPECT_TRUE(pixelIs(16, Size - 1 - 16, {255, 0, 0}));
}

TEST_F(GUIRenderManagerTest, QuadsMergeWhateverTheirClipAndTasksSplitByIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* white = plainTexture(255, 255, 255, 255);
    GUIRenderManager::DrawList& front = gui().GetFrontList();
    // Both quads reach past their clip, so each record carries one, and the two clips differ.
    gui().SetClipRect(Rect(0, 0, 16, 16));
    quad(Rect(8, 8, 24, 24), kWhite, white, material(GUIMaterial_CullBack));
    gui().SetClipRect(Rect(4, 4, 20, 20));
    quad(Rect(8, 8, 24, 24), kWhite, white, material(GUIMaterial_CullBack));
    gui().ClearClipRect();
    int ran = 0;
    gui().AddCustomRenderTask(Rect(0, 0, 8, 8), [&ran] { ++ran; });
    // Changes the clip between the first task and the next two, which is what splits them into
    // batches of one and two.
    gui().SetClipRect(Rect(0, 0, 8, 8));
    gui().AddCustomRenderTask(Rect(0, 0, 8, 8), [&ran] { ++ran; });
    gui().AddCustomRenderTask(Rect(0, 0, 8, 8), [&ran] { ++ran; });
    gui().GenerateBatches(front);
    ASSERT_EQ(front.batches.size(), 3u);
    auto batch = front.batches.begin();
    EXPECT_FALSE(batch->first.isCustomRenderTask);
    // Two quads of four vertices each.
    EXPECT_EQ(batch->second.vertices.size(), 8u) << "the two quads share a batch";
    ++batch;
    EXPECT_TRUE(batch->first.isCustomRenderTask);
    EXPECT_EQ(batch->second.tasks.size(), 1u);
    ++batch;
    EXPECT_EQ(batch->second.tasks.size(), 2u) << "tasks of one clip share a batch";
    beginTarget(Color(0.0f, 0.0f, 0.0f, 1.0f));
    // The list already has batches from the call above, yet the flush must run each task once: 1 +
    // 2 = 3.
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_EQ(ran, 3);
    EXPECT_TRUE(front.records.empty());
    EXPECT_TRUE(front.batches.empty());
}

// A quad of one colour and no brightness keeps them in its record, any other in the list: either
// way they come back bit for bit and make the vertices the quad was given.
TEST_F(GUIRenderManagerTest, QuadLooksComeBackAsQueuedAndMakeTheirVertices)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* white = plainTexture(255, 255, 255, 255);
    const Color red(1, 0, 0, 0.5f);
    const ColourRect none(Color(0, 0, 0, 0));
    struct Case
    {
        const char* label;
        ColourRect colours;
        ColourRect brightness;
        // Whether the record alone can describe the look, seen as its extra field holding NoLooks.
        bool inRecord;
    };
    // The negative zeros are the hard cases: -0.0f == 0.0f is true although the sign bit differs.
    // Deciding by value would take the short form and bring back a positive zero, so the choice
    // has to be made on the bits.
    const Case cases[] = {
        {"one colour, no brightness", ColourRect(red), none, true},
        {"corner colours", ColourRect(red, red, red, Color(0, 0, 1, 1)), none, false},
        {"brightened", ColourRect(red), ColourRect(Color(0.25f, 0, 0, 0)), false},
        {"a negative zero brightness", ColourRect(red), ColourRect(Color(-0.0f, 0, 0, 0)), false},
        {"a negative zero corner", ColourRect(Color(0, 0, 0, 1), Color(-0.0f, 0, 0, 1), Color(0, 0, 0, 1),
                                              Color(0, 0, 0, 1)),
         none, false},
    };
    const std::array<Vector3, 4> corners{Vector3(4, 4, 0), Vector3(20, 20, 0), Vector3(4, 20, 0), Vector3(20, 4, 0)};
    const Rect uv(0.125f, 0.25f, 0.5f, 0.75f);
    GUIRenderManager::DrawList& front = gui().GetFrontList();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        gui().AddQuad(corners, uv, c.colours, c.brightness, white, nullptr, material(GUIMaterial_CullBack));
        ASSERT_EQ(front.records.size(), 1u);
        const GUIRenderManager::DrawInfo& record = front.records[0];
        EXPECT_EQ(record.extra == GUIRenderManager::DrawInfo::NoLooks, c.inRecord);
        const ColourRect colours = front.coloursOf(record);
        const ColourRect brightness = front.brightnessOf(record);
        // A comparison by value would let a lost sign of zero pass; comparing memory does not.
        EXPECT_EQ(std::memcmp(&colours, &c.colours, sizeof colours), 0);
        EXPECT_EQ(std::memcmp(&brightness, &c.brightness, sizeof brightness), 0);
        std::array<GUIVertexDeclaration, 4> expected;
        // Builds the expected vertices straight from the inputs, without the list, so that a look
        // stored or read back wrongly shows as a difference in the batch.
        GUIVertexDeclaration::writeQuad(expected.data(), corners.data(), uv, c.colours, c.brightness);
        gui().GenerateBatches(front);
        ASSERT_EQ(front.batches.size(), 1u);
        const GUIRenderManager::Vertices& written = front.batches.begin()->second.vertices;
        ASSERT_EQ(written.size(), 4u);
        EXPECT_EQ(std::memcmp(written.data(), expected.data(), sizeof expected), 0);
        // Each case expects its record at index 0 and exactly one batch.
        front.clear();
    }
}

TEST_F(GUIRenderManagerTest, ATriangleListDrawsItsOwnVertices)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* white = plainTexture(255, 255, 255, 255);
    // Triangle vertices carry packed colours, unlike quads, which are given colours in floats.
    const std::uint32_t green = packGUIColour(Color(0, 1, 0, 1));
    // The lower-left half of (4, 4) .. (28, 28), wound as the quads' first triangle.
    GUIRenderManager::Vertices triangle = {{4, 4, 0, green, 0, 0, 0}, {28, 28, 0, green, 1, 1, 0},
                                           {4, 28, 0, green, 0, 1, 0}};
    // The four corners give the area the clip is tested against; the drawn shape comes from the
    // vertices alone.
    gui().AddTriangles(Vector3(4, 4, 0), Vector3(28, 28, 0), Vector3(4, 28, 0), Vector3(28, 4, 0), triangle, white,
                       nullptr, material(GUIMaterial_CullBack));
    beginTarget(Color(0, 0, 0, 1));
    gui().Render(GUIRenderManager::Render_Immediate);
    // At x = 8, y = 24 the point lies below the diagonal and inside the triangle. The next one, x
    // = 24, y = 8, lies above it, where a full quad would have drawn green.
    EXPECT_TRUE(pixelIs(8, Size - 1 - 24, {0, 255, 0}));
    EXPECT_TRUE(pixelIs(24, Size - 1 - 8, {0, 0, 0}));
}

TEST_F(GUIRenderManagerTest, EveryConstructionCreatesTheIrregularRenderer)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    int created = 0;
    // The factory is set after the fixture has made its manager, so that construction is not
    // counted.
    GUIRenderManager::SetIrregularRendererFactory([&created] { ++created; });
    // The member has to follow each new instance, since the rest of the fixture reaches the
    // manager through it.
    m_pGui = Singleton<GUIRenderManager>::create(Size, Size);
    m_pGui = Singleton<GUIRenderManager>::create(Size, Size);
    // The factory refers to a local counter, so it must be taken out before the test returns or a
    // later construction would write through a dead reference.
    GUIRenderManager::SetIrregularRendererFactory(nullptr);
    EXPECT_EQ(created, 2);
}

TEST_F(GUIRenderManagerTest, ABatchHoldsSixThousandQuadsAndDropsTheNext)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* red = plainTexture(255, 0, 0, 255);
    Texture* green = plainTexture(0, 255, 0, 255);
    // The bound is inclusive, so one quad more than a batch holds is queued.
    for (std::uint32_t i = 0; i <= GUIRenderManager::MaxBatchQuads; ++i)
        quad(Rect(0, 0, 4, 4), kWhite, red, material(GUIMaterial_CullBack));
    quad(Rect(8, 8, 16, 16), kWhite, green, material(GUIMaterial_CullBack));
    GUIRenderManager::DrawList& front = gui().GetFrontList();
    gui().GenerateBatches(front);
    // The surplus red quad does not open a batch of its own: one full red batch and the green one
    // are all there is.
    ASSERT_EQ(front.batches.size(), 2u);
    EXPECT_EQ(front.batches.begin()->second.vertices.size(), GUIRenderManager::MaxBatchVertices);
    // The overflow ends with its batch; the quad of the next state is still queued and drawn
    // whole.
    EXPECT_EQ(std::next(front.batches.begin())->second.vertices.size(), 4u);
    EXPECT_TRUE(logged("Too many vertices in a single GUI batch!"));
    beginTarget(Color(0.0f, 0.0f, 0.0f, 1.0f));
    gui().RenderBatches(front);
    front.clear();
    // The full batch has to draw as well, not just be built.
    EXPECT_TRUE(pixelIs(2, Size - 1 - 2, {255, 0, 0}));
    EXPECT_TRUE(pixelIs(12, Size - 1 - 12, {0, 255, 0}));
}

TEST_F(GUIRenderManagerTest, TheDroppedQuadIsReportedThroughTheErrorReport)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Only the first report of a process reaches the handler.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The thread-safe style starts the test again in a new process, where no earlier test has used
    // up the first report. The handler captures nothing and so writes to a static string, and the
    // result comes back as the exit code: 0 when the text matches, 1 otherwise.
    EXPECT_EXIT(
        {
            static std::string s_reported;
            setErrorReportHandler([](const char* text, const char*, std::int32_t, const char*) { s_reported = text; });
            Texture* white = plainTexture(255, 255, 255, 255);
            for (std::uint32_t i = 0; i <= GUIRenderManager::MaxBatchQuads; ++i)
                quad(Rect(0, 0, 4, 4), kWhite, white, material(GUIMaterial_CullBack));
            gui().GenerateBatches(gui().GetFrontList());
            ::TestSupport::exitChild(s_reported == "Too many vertices in a single GUI batch!" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GUIRenderManagerTest, AnEmptyFlushDrawsNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    beginTarget(Color(0.0f, 0.0f, 1.0f, 1.0f));
    // Made after the target is begun, so that it watches the flush alone.
    GLCallCounter calls;
    gui().Render(GUIRenderManager::Render_Immediate);
    // Both draw calls are counted, so the test does not depend on which one the flush would use.
    EXPECT_EQ(calls.count("glDrawElements") + calls.count("glDrawArrays"), 0);
    EXPECT_TRUE(gui().GetFrontList().records.empty());
    // The blue background is untouched.
    EXPECT_TRUE(pixelIs(16, Size - 1 - 16, {0, 0, 255}));
}

// The scissor box of a task is the window's rectangle in pixels of the drawn area, also when
// the window is larger than the design size.
TEST_F(GUIRenderManagerTest, TheTaskScissorIsTheWindowInScreenPixels)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        std::uint32_t width;
        std::uint32_t height;
        // Left, bottom, width and height, as glGetIntegerv returns them for the scissor box.
        GLint box[4];
    };
    // The window (100, 50) .. (400, 250) in the 1280 x 720 design; the box from the bottom left.
    const Case cases[] = {{1280, 720, {100, 470, 300, 200}}, {1920, 1080, {150, 705, 450, 300}}};
    // The box is worked out from the design size, so it is set here in place of the fixture's own
    // screen size.
    gui().SetScreenSize(1280, 720);
    gui().setClipCustomRenderTaskByWindowSize(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        m_pSystem->SetSizes(c.width, c.height, 1280, 720);
        // The viewport has to follow the window size, since the scissor is measured in pixels of
        // the drawn area.
        m_pRenderer->getDefaultViewport()->resize(0, 0, c.width, c.height);
        GLint box[4] = {};
        GLboolean enabled = GL_FALSE;
        // The scissor is in force only while the task runs, so the task itself has to read it.
        gui().AddCustomRenderTask(Rect(100, 50, 400, 250), [&] {
            glGetIntegerv(GL_SCISSOR_BOX, box);
            enabled = glIsEnabled(GL_SCISSOR_TEST);
        });
        gui().Render(GUIRenderManager::Render_Immediate);
        EXPECT_TRUE(enabled);
        // Copied into vectors because plain arrays would compare as pointers.
        EXPECT_EQ(std::vector<GLint>(box, box + 4), std::vector<GLint>(c.box, c.box + 4));
        // The flush must switch the test off again, or later drawing would be cut to this window.
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

// A window a script placed or sized far outside the screen (or at not-a-number) gives a box held
// to 2^24 pixels each way, whole in floats and in the scissor's integers, a broken edge at 0.
TEST_F(GUIRenderManagerTest, AFarOrBrokenTaskRectangleHoldsItsScissorInsideTheIntegers)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Floats hold every integer up to 2^24 exactly, and the widest box, 2^25, still fits a 32-bit
    // integer.
    constexpr GLint Far = 1 << 24;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* label;
        Rect rect;
        GLint box[4];
    };
    // Edges are held to the limit before the size is taken. From -Far to Far the width is 2 * Far,
    // and the bottom is 720 - Far. Two edges beyond the right limit both become Far and leave a
    // width of 0. A left edge that is not a number becomes 0, so the width is 400 - 0 = 400.
    const Case cases[] = {
        {"beyond every edge", Rect(-3e9f, -3e9f, 3e9f, 3e9f), {-Far, 720 - Far, 2 * Far, 2 * Far}},
        {"far to the right", Rect(3e9f, 50, 3e30f, 250), {Far, 470, 0, 200}},
        {"not a number", Rect(nan, 50, 400, 250), {0, 470, 400, 200}},
    };
    gui().SetScreenSize(1280, 720);
    gui().setClipCustomRenderTaskByWindowSize(true);
    m_pSystem->SetSizes(1280, 720, 1280, 720);
    m_pRenderer->getDefaultViewport()->resize(0, 0, 1280, 720);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GLint box[4] = {};
        // The box starts as zeros, so this flag tells a task that never ran from one given a wrong
        // box.
        bool ran = false;
        gui().AddCustomRenderTask(c.rect, [&] {
            glGetIntegerv(GL_SCISSOR_BOX, box);
            ran = true;
        });
        gui().Render(GUIRenderManager::Render_Immediate);
        // Even a box of width 0 does not stop the task from being called.
        EXPECT_TRUE(ran);
        EXPECT_EQ(std::vector<GLint>(box, box + 4), std::vector<GLint>(c.box, c.box + 4));
    }
}
}
