// The pooled effect renderable without a device: locks, queued quads and copies.
#include "engine/effect/EffectRenderable.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ZEPH
{
namespace
{
using Quad = std::vector<EffectVertexFmt, SA<EffectVertexFmt>>;

// Locks and flushes take their room from these pools, so both are created before the renderable is
// handed to a test.
std::shared_ptr<EffectRenderable> makeRenderable(std::uint32_t vertices, std::uint32_t indices)
{
    std::shared_ptr<EffectRenderable> renderable = EffectRenderable::create();
    renderable->createVertexPool(vertices);
    renderable->createIndexPool(indices);
    return renderable;
}

// Four vertices whose x tells the quad apart.
Quad quadTagged(float tag)
{
    // setVertexInfo() accepts exactly four vertices, so the tag is the one thing that differs
    // between quads.
    Quad quad(4);
    for (EffectVertexFmt& vertex : quad)
        vertex.x = tag;
    return quad;
}

// Gathers the result and the out-parameters of one getLockPtr() call, so that a test can check
// them together.
struct Lock
{
    bool ok = false;
    std::uint16_t first = 0;
    EffectVertexFmt* vertices = nullptr;
    std::uint16_t* indices = nullptr;
};

Lock lock(EffectRenderable& renderable, std::uint32_t vertices, std::uint32_t indices)
{
    Lock result;
    result.ok = renderable.getLockPtr(vertices, indices, result.first, result.vertices, result.indices);
    return result;
}

class EffectRenderableTest : public ::testing::Test
{
protected:
    // Several tests count log messages, so the capture has to be in place before a renderable can
    // write one.
    void SetUp() override { LogCapture::install(); }
};
}

TEST_F(EffectRenderableTest, LocksRefuseWhatDoesNotFitAndChangeNothing)
{
    struct Case
    {
        const char* name;
        std::uint32_t firstVertices, firstIndices;
        std::uint32_t vertices, indices;
        bool ok;
        const char* message;
    };
    // The first pair of counts is locked beforehand and the second pair is the lock under test. In
    // the third case 100 + 4 vertices fit into 192, but 280 + 12 = 292 indices exceed 288. The
    // count of 65,540 would wrap to 4 in 16 bits and fit easily, so it has to be compared at full
    // width.
    const Case cases[] = {
        {"exact fill", 0, 0, 192, 288, true, nullptr},
        {"one vertex too many", 192, 288, 1, 0, false, "No enough space for vertices."},
        {"room for vertices, not indices", 100, 280, 4, 12, false, "No enough space for indices."},
        {"zero on a full pool", 192, 288, 0, 0, true, nullptr},
        // 70,000 vertices taken modulo 65,536 would be 4,464 and fit a 65,536 pool's lock.
        {"a lock past 16 bits", 0, 0, 70000, 6, false, "No enough space for vertices."},
        {"a wrapped count of 65,540", 0, 0, 65540, 6, false, "No enough space for vertices."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<EffectRenderable> renderable = makeRenderable(192, 288);
        ASSERT_TRUE(lock(*renderable, c.firstVertices, c.firstIndices).ok);
        // The test compares a difference, so messages logged by earlier cases do not matter.
        const std::size_t before = LogCapture::countContaining(c.message != nullptr ? c.message : "No enough space");
        const Lock result = lock(*renderable, c.vertices, c.indices);
        EXPECT_EQ(result.ok, c.ok);
        if (c.ok)
        {
            EXPECT_EQ(result.first, c.firstVertices);
            EXPECT_EQ(renderable->m_VertexNum, c.firstVertices + c.vertices);
            // A vertex takes 24 bytes. On the full pool the zero-sized lock gets the address just
            // past the end, 24 * 192 = 4608 bytes in, and still succeeds.
            EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(result.vertices),
                      renderable->getVertexPool() + 24u * c.firstVertices);
            EXPECT_EQ(result.indices, renderable->getIndexPool() + c.firstIndices);
            continue;
        }
        EXPECT_EQ(LogCapture::countContaining(c.message), before + 1);
        // Both counts must stand still even when just the indices were short; a vertex count
        // already advanced would leave a gap in the pool.
        EXPECT_EQ(renderable->m_VertexNum, c.firstVertices);
        EXPECT_EQ(renderable->m_IndexNum, c.firstIndices);
    }
}

TEST_F(EffectRenderableTest, KindsOfLockMatchTheVertexSizeSilently)
{
    std::shared_ptr<EffectRenderable> normal = makeRenderable(8, 12);
    std::shared_ptr<EffectRenderable> local = EffectRenderable::create();
    local->createVertexPoolLocalScale(8);
    local->createIndexPool(12);
    std::uint16_t first = 0;
    std::uint16_t* indices = nullptr;
    EffectVertexFmtLocalScale* wide = nullptr;
    EffectVertexFmt* narrow = nullptr;
    const std::size_t before = LogCapture::countContaining("No enough space");
    // A wide lock on a pool of narrow vertices, and the reverse on the next line, would step
    // through memory with the wrong stride. Both are refused, and unlike a lack of space this
    // leaves no message.
    EXPECT_FALSE(normal->getLockPtrLocalScale(4, 6, first, wide, indices));
    EXPECT_FALSE(local->getLockPtr(4, 6, first, narrow, indices));
    ASSERT_TRUE(local->getLockPtrLocalScale(4, 6, first, wide, indices));
    ASSERT_TRUE(local->getLockPtrLocalScale(4, 6, first, wide, indices));
    EXPECT_EQ(first, 4);
    // The second lock starts after four vertices of 32 bytes, so 128 bytes into the pool.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(wide), local->getVertexPool() + 4 * 32);
    EXPECT_EQ(LogCapture::countContaining("No enough space"), before);
}

TEST_F(EffectRenderableTest, QueuedQuadsAreWrittenLargestKeyFirstAndLaterEqualKeysFirst)
{
    std::shared_ptr<EffectRenderable> renderable = makeRenderable(16, 24);
    renderable->setVertexInfo(5.0f, quadTagged(1.0f));
    renderable->setVertexInfo(1.0f, quadTagged(2.0f));
    renderable->setVertexInfo(5.0f, quadTagged(3.0f));
    // Queuing just reserves room, 3 * 4 vertices and 3 * 6 indices. The real counts move when
    // flushVertexInfos() writes the quads.
    EXPECT_EQ(renderable->m_nReservedVertices, 12u);
    EXPECT_EQ(renderable->m_nReservedIndices, 18u);
    renderable->flushVertexInfos();

    ASSERT_EQ(renderable->m_VertexNum, 12u);
    ASSERT_EQ(renderable->m_IndexNum, 18u);
    const auto* vertices = reinterpret_cast<const EffectVertexFmt*>(renderable->getVertexPool());
    // Quads lie four vertices apart. The two with key 5 come out in reverse order of queuing, tag
    // 3 before tag 1, and key 1 follows last.
    EXPECT_EQ(vertices[0].x, 3.0f);
    EXPECT_EQ(vertices[4].x, 1.0f);
    EXPECT_EQ(vertices[8].x, 2.0f);
    // Each quad uses the pattern 0, 1, 2, 2, 1, 3 shifted by its first vertex, so the second one
    // starts at 4.
    const std::uint16_t expected[18] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11};
    EXPECT_EQ(std::vector<std::uint16_t>(renderable->getIndexPool(), renderable->getIndexPool() + 18),
              std::vector<std::uint16_t>(expected, expected + 18));
    EXPECT_EQ(renderable->m_nReservedVertices, 0u);
    EXPECT_TRUE(renderable->getSortedQuads().empty());
}

TEST_F(EffectRenderableTest, AKeyThatIsNotANumberSortsAboveEveryOtherAndIsWrittenFirst)
{
    std::shared_ptr<EffectRenderable> renderable = makeRenderable(16, 24);
    renderable->setVertexInfo(5.0f, quadTagged(1.0f));
    // Comparisons with a NaN are false both ways, so a plain "greater than" would not give a
    // consistent order. It is queued between other keys and must still come out ahead of 7, 5 and
    // 1.
    renderable->setVertexInfo(std::nanf(""), quadTagged(2.0f));
    renderable->setVertexInfo(1.0f, quadTagged(3.0f));
    renderable->setVertexInfo(7.0f, quadTagged(4.0f));
    renderable->flushVertexInfos();
    ASSERT_EQ(renderable->m_VertexNum, 16u);
    const auto* vertices = reinterpret_cast<const EffectVertexFmt*>(renderable->getVertexPool());
    const float order[4] = {vertices[0].x, vertices[4].x, vertices[8].x, vertices[12].x};
    EXPECT_EQ(std::vector<float>(order, order + 4), (std::vector<float>{2.0f, 4.0f, 1.0f, 3.0f}));
}

TEST_F(EffectRenderableTest, QuadsOfThreeOrFiveVerticesAreRefusedWithoutReserving)
{
    std::shared_ptr<EffectRenderable> renderable = makeRenderable(16, 24);
    const std::size_t before = LogCapture::countContaining("error: vertices num should be 4 !");
    for (std::size_t count : {3u, 5u})
        renderable->setVertexInfo(1.0f, Quad(count));
    // One message for each refused quad: the one with three vertices and the one with five.
    EXPECT_EQ(LogCapture::countContaining("error: vertices num should be 4 !"), before + 2);
    EXPECT_TRUE(renderable->getSortedQuads().empty());
    EXPECT_EQ(renderable->m_nReservedVertices, 0u);
    EXPECT_EQ(renderable->m_nReservedIndices, 0u);
}

TEST_F(EffectRenderableTest, AQueuedQuadThatNoLongerFitsIsDropped)
{
    std::shared_ptr<EffectRenderable> renderable = makeRenderable(8, 12);
    renderable->setVertexInfo(2.0f, quadTagged(1.0f));
    renderable->setVertexInfo(1.0f, quadTagged(2.0f));
    // The two queued quads had reserved the whole pool, yet a direct lock does not respect that
    // and takes half. The flush then has room for one quad: the larger key goes to vertex 4 and
    // the other is lost.
    ASSERT_TRUE(lock(*renderable, 4, 6).ok);
    renderable->flushVertexInfos();
    EXPECT_EQ(renderable->m_VertexNum, 8u);
    EXPECT_EQ(reinterpret_cast<const EffectVertexFmt*>(renderable->getVertexPool())[4].x, 1.0f);
    EXPECT_TRUE(renderable->getSortedQuads().empty());
}

TEST_F(EffectRenderableTest, ReleaseGivesBackTheUnfilledEndOfTheLastLock)
{
    std::shared_ptr<EffectRenderable> renderable = makeRenderable(16, 24);
    ASSERT_TRUE(lock(*renderable, 8, 12).ok);
    // Gives back 3 of 8 vertices and 5 of 12 indices, leaving 5 and 7, so the next lock begins at
    // vertex 5.
    renderable->releaseLockPtr(3, 5);
    EXPECT_EQ(renderable->m_VertexNum, 5u);
    EXPECT_EQ(renderable->m_IndexNum, 7u);
    EXPECT_EQ(lock(*renderable, 1, 1).first, 5);
}

TEST_F(EffectRenderableTest, ACopyTakesTheParametersAndOwnsItsQueuedQuads)
{
    std::shared_ptr<EffectRenderable> source = makeRenderable(8, 12);
    source->setRenderParams(nullptr, nullptr, 3, 1);
    source->setAlpha(0.25f);
    source->setColor(Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    source->setSpecial(true);
    source->setSortDistance(7.0f);
    source->setVertexInfo(1.0f, quadTagged(9.0f));
    std::shared_ptr<EffectRenderable> copy = EffectRenderable::createCopy(*source);
    EXPECT_EQ(copy->getRenderGroup(), 3u);
    EXPECT_EQ(copy->getBlendMode(), 1u);
    EXPECT_EQ(copy->getAlpha(), 0.25f);
    EXPECT_EQ(copy->getColor().x, 0.5f);
    EXPECT_TRUE(copy->isSpecial());
    EXPECT_EQ(copy->getSortDistance(), 7.0f);
    // Pools are not copied, though the queued quad is. The copy needs pools of its own before it
    // can flush.
    EXPECT_EQ(copy->m_VertexPoolSize, 0u);
    ASSERT_EQ(copy->getSortedQuads().size(), 1u);
    copy->createVertexPool(8);
    copy->createIndexPool(12);
    copy->flushVertexInfos();
    // The source goes away before the vertices are read, so a copy that merely pointed at its
    // quads would fail here.
    source.reset();
    EXPECT_EQ(reinterpret_cast<const EffectVertexFmt*>(copy->getVertexPool())[0].x, 9.0f);
}

TEST_F(EffectRenderableTest, APoolLargerThanSixteenBitIndicesReachIsRefused)
{
    std::shared_ptr<EffectRenderable> renderable = EffectRenderable::create();
    EXPECT_FALSE(renderable->createVertexPool(70000));
    EXPECT_EQ(renderable->m_VertexPoolSize, 0u);
    // Indices of 16 bits reach vertex 65,535, which makes 65,536 vertices the largest pool. The
    // earlier refusal does not keep the same renderable from getting one.
    EXPECT_TRUE(renderable->createVertexPool(65536));
}
}
