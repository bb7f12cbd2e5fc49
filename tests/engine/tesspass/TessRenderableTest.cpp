// The tess renderables' fill cycles: the split upload of a section, the buffers one rebuilt in
// place uploads into and the buffer it draws at a distance, the vertex normal offsets by GL ES
// version, the per-vertex alpha, the animation values, line strips and the appending call.
#include "tests/engine/gles2/GLES2TestSupport.h"

#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/log/Log.h"
#include "engine/render/QueuedReleaseReport.h"
#include "engine/tesspass/TessRootSwitches.h"
#include "engine/tesspass/TessGPUBuffers.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/tesspass/WaterRenderable.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ZEPH
{
namespace
{
using QuadBytes = std::vector<std::uint8_t>;

// Quads whose first byte numbers them, with the far-cull mark of each at the current offset; the
// other bytes differ from quad to quad and within one.
QuadBytes markedQuads(const std::vector<std::uint8_t>& marks)
{
    // Uses the mark offset in force at the call, so the GL ES version must be set first: quads
    // built for another version would carry their marks in the wrong byte.
    QuadBytes bytes(marks.size() * TessRenderable::QuadBytes, 0);
    for (std::size_t i = 0; i < marks.size(); ++i)
    {
        std::uint8_t* quad = bytes.data() + i * TessRenderable::QuadBytes;
        // The filler wraps at 256 and shifts by 37 from quad to quad: byte 5 is 106 in the first
        // and 143 in the second. A copy that mixes up quads or slips by a byte therefore does not
        // compare equal.
        for (std::size_t b = 0; b < TessRenderable::QuadBytes; ++b)
            quad[b] = static_cast<std::uint8_t>(i * 37 + b + 101);
        // Written after the filler, which would overwrite them. Numbers start at 1, so a zeroed
        // quad is not taken for the first.
        quad[0] = static_cast<std::uint8_t>(i + 1);
        quad[TessVertexLayout::farCullMarkOffset()] = marks[i];
    }
    return bytes;
}

// Maps the whole buffer, so comparing the result checks its size along with its content. The
// buffer must exist and hold at least one byte, as GL refuses to map an empty range.
QuadBytes readBack(GPUBuffer* buffer)
{
    auto* gl = static_cast<GLES2GPUBuffer*>(buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl->getGLHandle());
    const auto* mapped =
        static_cast<const std::uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, buffer->getSize(), GL_MAP_READ_BIT));
    // Copied before the unmap, after which the pointer is no longer valid.
    QuadBytes bytes(mapped, mapped + buffer->getSize());
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return bytes;
}

void setBlockLodCull(bool on)
{
    TessRootSwitches::enableUseBlockLodCull = on;
}

class TessRenderableTest : public GLES2RendererTest
{
protected:
    void TearDown() override
    {
        // The vertex offsets and the cull switch are global to the process; left changed, they
        // would alter the layout and uploads of later cases.
        initTessVertexOffsets(3);
        setBlockLodCull(false);
        // Done before the base tear-down, while the renderer that made the buffers is still there.
        GPUBuffer::flushDelayRelease();
        GLES2RendererTest::TearDown();
    }

    // A section of capacity 8 filled with the quads and uploaded split.
    void uploadSplit(TessRenderable& section, const QuadBytes& quads)
    {
        // The order matters: the capacity sizes the array that beginPolygon provides, and the
        // quads must be in it before the upload. Eight is also the most quads a caller can pass.
        section.setMaxQuads(8);
        section.beginPolygon();
        section.addQuads(static_cast<std::uint32_t>(quads.size() / TessRenderable::QuadBytes), quads.data(), false);
        section.endPolygonSplit();
    }
};

TEST(TessVertexLayout, TheNormalFollowsTheTextureIndexFromGLES3On)
{
    const auto offsets = [] {
        std::vector<std::uint32_t> all;
        for (std::uint32_t component = 0; component < 4; ++component)
            all.push_back(TessVertexLayout::normalOffset(component));
        return all;
    };
    // Under GL ES 2 there is no texture index in the vertex, so the normal sits four bytes
    // earlier, at 24 instead of 28.
    initTessVertexOffsets(2);
    EXPECT_EQ(offsets(), (std::vector<std::uint32_t>{24, 25, 26, 27}));
    EXPECT_FALSE(TessVertexLayout::hasTextureIndex(2));
    // The loop ends on version 4, whose offsets equal those of version 3, so later cases find the
    // layout they expect.
    for (std::int32_t version : {3, 4})
    {
        initTessVertexOffsets(version);
        EXPECT_EQ(offsets(), (std::vector<std::uint32_t>{28, 29, 30, 31}));
        EXPECT_TRUE(TessVertexLayout::hasTextureIndex(version));
    }
}

TEST_F(TessRenderableTest, TheSplitUploadKeepsTheWholeSectionAndTheUnmarkedQuads)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* name;
        std::int32_t glesVersion;
        bool cull;
        std::vector<std::uint8_t> marks;
        // The first bytes of the quads of buffer 0; none when it is not made.
        std::vector<std::uint8_t> reduced;
        bool reducedMade;
    };
    // Buffer 1 takes the whole section, buffer 0 the quads not marked far, and buffer 0 is not
    // made with the switch off or with no quad left. A mark of 1 is what drops a quad: marks 0 1 0
    // 1 2 keep quads 1, 3 and 5, the last despite its 2.
    const Case cases[] = {
        {"switch off: only the whole section", 3, false, {0, 1, 0}, {}, false},
        {"every quad marked far", 3, true, {1, 1, 1}, {}, false},
        {"marked quads left out", 3, true, {0, 1, 0, 1, 2}, {1, 3, 5}, true},
        {"runs of either kind", 3, true, {1, 0, 0, 1, 1, 0, 0, 0}, {2, 3, 6, 7, 8}, true},
        {"the mark at byte 27 under GL ES 2", 2, true, {1, 0}, {2}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        initTessVertexOffsets(c.glesVersion);
        setBlockLodCull(c.cull);
        TessRenderable section;
        const QuadBytes quads = markedQuads(c.marks);
        uploadSplit(section, quads);
        // The CPU array is given up once the quads are uploaded.
        EXPECT_EQ(section.getQuads(), nullptr);
        EXPECT_EQ(section.getBufferQuads(0), c.reduced.size());
        EXPECT_EQ(section.getBuffer(0) != nullptr, c.reducedMade);
        ASSERT_EQ(section.getBufferQuads(1), c.marks.size());
        ASSERT_NE(section.getBuffer(1), nullptr);
        EXPECT_EQ(readBack(section.getBuffer(1)), quads);
        if (c.reducedMade)
        {
            // Every byte of each kept quad, in the order of the array.
            QuadBytes expected;
            for (const std::uint8_t number : c.reduced)
            {
                // The numbers start at 1, the array at 0.
                const auto quad = quads.begin() + std::ptrdiff_t(number - 1) * TessRenderable::QuadBytes;
                expected.insert(expected.end(), quad, quad + TessRenderable::QuadBytes);
            }
            EXPECT_EQ(readBack(section.getBuffer(0)), expected);
        }
        section.destroy();
    }
}

TEST_F(TessRenderableTest, ASectionRebuiltInPlaceUploadsIntoTheBuffersItKept)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    setBlockLodCull(true);
    // The checks below compare absolute counts of waiting releases, so those left by earlier work
    // are cleared first.
    GPUBuffer::flushDelayRelease();
    TessRenderable section;
    uploadSplit(section, markedQuads({0, 1, 0}));
    GPUBuffer* const reduced = section.getBuffer(0);
    GPUBuffer* const whole = section.getBuffer(1);
    ASSERT_NE(reduced, nullptr);
    ASSERT_NE(whole, nullptr);

    // While it is filled again it draws nothing; then the same buffers hold the new quads.
    section.beginPolygon();
    // The buffers are hidden while the section is being filled, not released; the same pointers
    // come back after the upload.
    EXPECT_EQ(section.getBuffer(0), nullptr);
    EXPECT_EQ(section.getBuffer(1), nullptr);
    EXPECT_EQ(section.getBufferQuads(0) + section.getBufferQuads(1), 0);
    const QuadBytes quads = markedQuads({1, 0, 0, 0, 1});
    section.addQuads(5, quads.data(), false);
    section.endPolygonSplit();
    EXPECT_EQ(section.getBuffer(0), reduced);
    EXPECT_EQ(section.getBuffer(1), whole);
    EXPECT_EQ(readBack(whole), quads);
    // The first and last of the five quads are marked, so the reduced buffer holds quads 2 to 4.
    const QuadBytes middle(quads.begin() + TessRenderable::QuadBytes, quads.end() - TessRenderable::QuadBytes);
    EXPECT_EQ(readBack(reduced), middle);
    EXPECT_EQ(GPUBuffer::getDelayReleaseCount(), 0u);

    // One a queue holds is left to the queue: a new buffer takes its place (the release is
    // reported once a process, so the report's state is given back).
    const bool reportedBefore = isQueuedReleaseReported();
    // A held buffer may still be drawn from, so writing new quads into it would change what the
    // queue draws.
    whole->addQueueHold();
    uploadSplit(section, quads);
    setQueuedReleaseReported(reportedBefore);
    EXPECT_NE(section.getBuffer(1), whole);
    // The hold concerns one buffer; the other is still reused.
    EXPECT_EQ(section.getBuffer(0), reduced);
    EXPECT_EQ(readBack(section.getBuffer(1)), quads);
    // The replaced buffer waits for its release instead of being deleted at once.
    EXPECT_EQ(GPUBuffer::getDelayReleaseCount(), 1u);
    // The hold has to be given back, since the buffer is still waiting to be released.
    whole->dropQueueHold();

    // A full upload takes buffer 0 and releases the kept buffer 1; so does a reset both.
    section.beginPolygon();
    section.addQuads(5, quads.data(), false);
    section.endPolygon();
    EXPECT_EQ(section.getBuffer(0), reduced);
    EXPECT_EQ(section.getBuffer(1), nullptr);
    EXPECT_EQ(readBack(reduced), quads);
    // The count is a running total: the held buffer first, now the whole-section buffer, and
    // buffer 0 as the third once the reset below has run.
    EXPECT_EQ(GPUBuffer::getDelayReleaseCount(), 2u);
    section.beginPolygon();
    section.addQuads(0, nullptr, true);
    EXPECT_EQ(GPUBuffer::getDelayReleaseCount(), 3u);
    section.destroy();
}

TEST_F(TessRenderableTest, AWaterSectionRebuiltInPlaceUploadsIntoTheBufferItKept)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GPUBuffer::flushDelayRelease();
    WaterRenderable water;
    water.setMaxQuads(4);
    GPUBuffer* whole = nullptr;
    for (const std::uint8_t fill : {7, 8})
    {
        water.beginPolygon();
        // Water quads are written straight into the array, and setCount then tells the upload how
        // many are valid; there is no appending call here.
        std::memset(water.getQuads(), fill, 2 * WaterRenderable::QuadBytes);
        water.setCount(2);
        ASSERT_TRUE(water.endPolygonSplit());
        // The first round stores the buffer and the second must find the same one. The fill
        // changes from 7 to 8, so stale content would be noticed.
        if (whole == nullptr)
            whole = water.getBuffer(1);
        EXPECT_EQ(water.getBuffer(1), whole);
        EXPECT_EQ(readBack(whole), QuadBytes(2 * WaterRenderable::QuadBytes, fill));
    }
    EXPECT_EQ(GPUBuffer::getDelayReleaseCount(), 0u);
    water.destroy();
}

TEST_F(TessRenderableTest, AFarSectionDrawsTheReducedBufferOnlyWhileCulling)
{
    struct Case
    {
        std::int32_t lod;
        bool cull;
        std::int32_t level;
        std::uint16_t drawBuffer;
    };
    // The level is clamped to 0 to 2, but the buffer follows the unclamped value: with culling on,
    // lod 3 becomes level 2 and still counts as far, so it draws buffer 0. With culling off the
    // whole section in buffer 1 is drawn at any distance.
    const Case cases[] = {
        {0, true, 0, 1}, {1, true, 1, 1}, {2, true, 2, 1}, {-1, true, 0, 0}, {3, true, 2, 0},
        {0, false, 0, 1}, {2, false, 2, 1}, {-1, false, 0, 1}, {3, false, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "lod " << c.lod << " cull " << c.cull);
        setBlockLodCull(c.cull);
        TessRenderable section;
        section.setLodLevel(c.lod);
        EXPECT_EQ(section.getLevel(), c.level);
        EXPECT_EQ(section.getDrawBuffer(), c.drawBuffer);
    }
    TessRenderable section;
    section.setLevel(5);
    EXPECT_EQ(section.getLevel(), 2);
    section.setLevel(-1);
    EXPECT_EQ(section.getLevel(), 0);
}

TEST_F(TessRenderableTest, AFarWaterSectionHasNothingInItsReducedBuffer)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    setBlockLodCull(true);
    WaterRenderable water;
    water.setMaxQuads(4);
    water.beginPolygon();
    ASSERT_NE(water.getQuads(), nullptr);
    std::memset(water.getQuads(), 7, 3 * WaterRenderable::QuadBytes);
    water.setCount(3);
    water.endPolygonSplit();
    // Water has no far marks, so even with culling on its buffer 0 stays empty and a far section
    // draws no water.
    EXPECT_EQ(water.getBufferQuads(0), 0u);
    EXPECT_EQ(water.getBufferQuads(1), 3u);
    EXPECT_EQ(readBack(water.getBuffer(1)), QuadBytes(3 * WaterRenderable::QuadBytes, 7));
    water.destroy();
}

TEST_F(TessRenderableTest, AWaterUploadPastTheStagingRecordsOrItsCapacityIsRefused)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        std::uint32_t capacity;
        std::uint16_t count;
        bool uploaded;
    };
    // The upload's range starts at the capacity: 4096 + 2048 is the last that fits.
    const Case cases[] = {{4096, 2048, true}, {4096, 2049, false}, {2048, 2048, true}, {4, 5, false}, {4, 0, true}};
    // 4096 + 2049 is one quad past the range, while 2048 + 2048 is well within it. Five quads in a
    // capacity of 4 are refused for the capacity, and a count of 0 succeeds with nothing to
    // upload.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.capacity) + " + " + std::to_string(c.count));
        WaterRenderable water;
        water.setKey(7);
        ASSERT_TRUE(water.setMaxQuads(c.capacity));
        water.beginPolygon();
        ASSERT_NE(water.getQuads(), nullptr);
        // Bounded by the capacity, as one case claims 5 quads in an array of 4 and the fill would
        // run past its end.
        std::memset(water.getQuads(), 9, std::size_t(std::min<std::uint32_t>(c.count, c.capacity)) * WaterRenderable::QuadBytes);
        water.setCount(c.count);
        const auto refusals = [&] {
            const std::vector<std::string> texts = loggedTexts();
            // A position of 0 means that the text starts with the key, so other messages that
            // merely mention it are not counted.
            return std::count_if(texts.begin(), texts.end(),
                                 [](const std::string& text) { return text.find("water renderable of key 7") == 0; });
        };
        // The log grows from case to case, so each one is measured against the count just before
        // its upload.
        const auto before = refusals();
        EXPECT_EQ(water.endPolygonSplit(), c.uploaded);
        EXPECT_EQ(water.getQuads(), nullptr) << "the CPU array goes either way";
        EXPECT_EQ(refusals(), before + (c.uploaded ? 0 : 1));
        if (c.uploaded)
        {
            EXPECT_EQ(water.getBufferQuads(1), c.count);
            if (c.count != 0)
            {
                ASSERT_NE(water.getBuffer(1), nullptr);
                EXPECT_EQ(readBack(water.getBuffer(1)), QuadBytes(std::size_t(c.count) * WaterRenderable::QuadBytes, 9));
            }
        }
        else
        {
            EXPECT_EQ(water.getBuffer(1), nullptr);
            EXPECT_EQ(water.getBufferQuads(1), 0u);
        }
        water.destroy();
    }
}

TEST_F(TessRenderableTest, AddQuadsAppendsWithinTheCapacityAndResetDropsEverything)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TessRenderable section;
    section.setMaxQuads(4);
    section.beginPolygon();
    const QuadBytes three = markedQuads({0, 0, 0});
    section.addQuads(3, three.data(), false);
    // Adding no quads is valid with a null pointer and changes nothing.
    section.addQuads(0, nullptr, false);
    EXPECT_EQ(section.getCount(), 3u);
    EXPECT_EQ(section.getBufferQuads(0), 3u);
    // Past the capacity: refused, nothing written.
    section.addQuads(2, three.data(), false);
    // 3 + 2 is more than 4, and the call is refused as a whole: the one quad that would fit is not
    // added.
    EXPECT_EQ(section.getCount(), 3u);
    section.endPolygonKeepData();
    ASSERT_NE(section.getBuffer(0), nullptr);
    EXPECT_EQ(section.getCount(), 3u);
    // The first byte was 1 when the quads were added and is 0 after the upload: the count stays
    // and an array is still there, but it no longer holds the old quads.
    EXPECT_EQ(section.getQuads()[0], 0u);
    // With the last argument set the call empties the section and ignores the quads passed, so 9
    // is no capacity error although the section takes 4. The second round resets a section that is
    // already empty.
    for (std::uint32_t n : {0u, 9u})
    {
        section.addQuads(n, three.data(), true);
        EXPECT_EQ(section.getCount(), 0u);
        EXPECT_EQ(section.getBuffer(0), nullptr);
        EXPECT_EQ(section.getBuffer(1), nullptr);
        EXPECT_EQ(section.getBufferQuads(0) + section.getBufferQuads(1), 0);
    }
    section.destroy();
}

TEST(TessRenderable, SetMaxQuadsRefusesMoreThanTheSharedIndicesCover)
{
    TessRenderable section;
    EXPECT_TRUE(section.setMaxQuads(4096));
    EXPECT_FALSE(section.setMaxQuads(4097));
    // A refused request leaves the earlier capacity in force.
    EXPECT_EQ(section.getCapacity(), 4096u);
    StandardRenderable standard;
    EXPECT_FALSE(standard.setMaxQuads(5000));
    EXPECT_EQ(standard.quadCapacity, 0u);
}

TEST(TessRenderable, SetAlphaWritesTheFourthSecondColourOfEveryVertex)
{
    TessRenderable section;
    section.setMaxQuads(2);
    section.beginPolygon();
    QuadBytes quads(2 * TessRenderable::QuadBytes, 0);
    for (std::size_t v = 0; v < 8; ++v)
    {
        // The first value differs for each vertex and the other two are fixed, so a write at the
        // wrong offset or stride shows up. The 9 is what setAlpha has to replace.
        const std::uint16_t colour[4] = {std::uint16_t(v), 200, 65535, 9};
        std::memcpy(quads.data() + v * TessRenderable::VertexStride + 12, colour, sizeof colour);
    }
    section.addQuads(2, quads.data(), false);
    section.setAlpha(0.5f);
    for (std::size_t v = 0; v < 8; ++v)
    {
        std::uint16_t colour[4];
        // Copied out byte by byte, because the array is raw bytes and not an array of 16-bit
        // values.
        std::memcpy(colour, section.getQuads() + v * TessRenderable::VertexStride + 12, sizeof colour);
        EXPECT_EQ(colour[0], v);
        EXPECT_EQ(colour[1], 200u);
        EXPECT_EQ(colour[2], 65535u);
        // An alpha of 0.5 is stored as 128.
        EXPECT_EQ(colour[3], 128u) << v;
    }
    section.destroy();
}

TEST(TessRenderable, UVAnimationOfAStripOfSquareFrames)
{
    struct Case
    {
        const char* name;
        std::uint32_t width, height;
        std::int32_t tick;
        Vector4 expected;
    };
    // The frame count is height over width: 320 / 16 = 20 frames, so one frame is 1 / 20 = 0.05 of
    // the strip. Tick 25 is one full round of 20 and 5 more, an odd round, which gives the
    // negative frame -6. A texture with no size yet must give zeros, not a division by zero.
    const Case cases[] = {
        {"20 frames, odd round: counted backwards", 16, 320, 25, {0.0f, 0.05f, 0.0f, -6.0f}},
        {"20 frames, even round", 16, 320, 7, {0.0f, 0.05f, 0.0f, 0.0f}},
        {"4 frames", 16, 64, 40, {0.0f, 0.25f, 0.0f, 2.0f}},
        {"a square texture: the tick", 16, 16, 7, {0.0f, 1.0f, 0.0f, 7.0f}},
        {"still loading", 0, 0, 25, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture texture("strip.png", Texture::LT_RESOURCE);
        texture.setSize(c.width, c.height, 1);
        TessRenderable section;
        section.setTexture(&texture, 3);
        const Vector4 params = section.getUVAnimParams(c.tick);
        EXPECT_FLOAT_EQ(params.x, c.expected.x);
        EXPECT_FLOAT_EQ(params.y, c.expected.y);
        EXPECT_FLOAT_EQ(params.z, c.expected.z);
        EXPECT_FLOAT_EQ(params.w, c.expected.w);
        // The section took the one reference there is; the test's own texture object does not
        // count as one.
        EXPECT_EQ(texture.getRefCount(), 1);
        // Destroying the section gives its reference back.
        section.destroy();
        EXPECT_EQ(section.getTexture(), nullptr);
        EXPECT_EQ(texture.getRefCount(), 0);
    }
    TessRenderable bare;
    // A section without a texture must answer as well, with zeros instead of reading through a
    // null pointer.
    const Vector4 none = bare.getUVAnimParams(25);
    EXPECT_EQ(none.y + none.w, 0.0f);
}

TEST(TessRenderable, FrameColoursCycleWithTheTick)
{
    TessRenderable section;
    // With no colours set the answer is opaque white, which leaves the picture unchanged when
    // multiplied in; its four parts add up to 4.
    const Color white = section.getFrameColor(3);
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4.0f);
    const Color colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    section.setFrameColors(colours, 3);
    // 7 % 3 = 1 picks the second colour, green.
    EXPECT_EQ(section.getFrameColor(7).g, 1.0f);
    EXPECT_EQ(section.getFrameColor(7).r, 0.0f);
    section.destroy();
    // Red is 1 again although tick 7 picked green before: destroying the section drops the colours
    // and brings the white back.
    EXPECT_EQ(section.getFrameColor(7).r, 1.0f);
}

TEST(LineRenderable, EachLockIsAStripOfItsOwnWithinTheCapacity)
{
    LineRenderable line;
    // For lines the capacity counts vertices: the 1 + 3 + 2 locked below use up all six.
    line.setMaxQuads(6);
    line.beginPolygon();
    std::uint8_t* first = nullptr;
    std::uint8_t* second = nullptr;
    ASSERT_TRUE(line.lockVertices(1, &first));
    // A strip of n vertices has n - 1 segments, so a single vertex has none.
    EXPECT_EQ(line.segmentCount, 0u);
    ASSERT_TRUE(line.lockVertices(3, &second));
    EXPECT_EQ(second, first + LineRenderable::VertexStride);
    std::uint8_t* third = nullptr;
    ASSERT_TRUE(line.lockVertices(2, &third));
    EXPECT_EQ(line.vertexCount, 6u);
    ASSERT_EQ(line.segmentCount, 3u);
    // Vertex 0 stands alone, 1 to 3 form two segments and 4 to 5 one. No pair 0 1 or 3 4 appears,
    // as that would join separate strips.
    EXPECT_EQ(std::vector<std::uint16_t>(line.indices, line.indices + 6),
              (std::vector<std::uint16_t>{1, 2, 2, 3, 4, 5}));
    std::uint8_t* refused = nullptr;
    // A refused lock leaves the caller's pointer and the vertex count as they were.
    EXPECT_FALSE(line.lockVertices(1, &refused));
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(line.vertexCount, 6u);
    // A new fill starts again with the same arrays.
    line.beginPolygon();
    ASSERT_TRUE(line.lockVertices(6, &refused));
    EXPECT_EQ(refused, first);
    line.destroy();
}

TEST(TessGPUBuffers, ArraysTakenAgainAfterTheyWereWrittenAndFreedAreZero)
{
    // Large ones are kept when freed and handed out again: each request still reads zero bytes.
    constexpr std::uint64_t Large = 256 * 1024;
    // The second large request can be met with the first one's dirty memory, and the slightly
    // smaller third with a kept block larger than it needs. The two small ones check the same for
    // sizes that are not kept.
    const std::uint64_t sizes[] = {Large, Large, Large - 4096, 512, 512};
    for (const std::uint64_t size : sizes)
    {
        SCOPED_TRACE(size);
        std::uint8_t* bytes = TessGPUBuffers::allocateZeroed(size);
        ASSERT_NE(bytes, nullptr);
        EXPECT_TRUE(std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; }));
        // Dirtied on purpose before freeing, since memory that had stayed zero would hide a
        // missing clear.
        std::memset(bytes, 0xAB, size);
        TessGPUBuffers::freeBytes(bytes);
        // Freeing also clears the caller's pointer, so it cannot be used or freed again by
        // mistake.
        EXPECT_EQ(bytes, nullptr);
    }
}
}
}
