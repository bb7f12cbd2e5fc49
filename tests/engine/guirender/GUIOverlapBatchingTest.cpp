// The batching of the delayed flush: records go above what they overlap and share batches with
// records of equal state on their level. No renderer is needed: batching only reads the records.
#include "engine/guirender/GUIMaterialType.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/rendercore/Material.h"
#include "engine/util/Singleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace ZEPH
{
namespace
{
const ColourRect kWhite(Color(1.0f, 1.0f, 1.0f, 1.0f));

class GUIOverlapBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override { m_pGui = Singleton<GUIRenderManager>::create(512, 512); }
    void TearDown() override { Singleton<GUIRenderManager>::destroy(); }

    GUIRenderManager::DrawList& front() { return m_pGui->GetFrontList(); }
    const Ref<Material>& state(std::int32_t index) { return m_pGui->GetMaterial(kStates[index]); }

    // A screen-aligned quad whose uv left edge carries its number, so its batch can be found.
    void quad(const Rect& area, std::int32_t stateIndex, float id)
    {
        m_pGui->AddQuad(Vector3(area.left, area.top, 0), Vector3(area.right, area.bottom, 0),
                        Vector3(area.left, area.bottom, 0), Vector3(area.right, area.top, 0),
                        Rect(id, 0, id + 1, 1), kWhite, kWhite, nullptr, nullptr, state(stateIndex));
    }

    // Each quad's number to its batch's level, from the batches' vertices.
    std::map<std::int32_t, std::uint16_t> levelsOfQuads()
    {
        std::map<std::int32_t, std::uint16_t> found;
        for (const auto& [key, batch] : front().batches)
            for (std::size_t v = 0; v < batch.vertices.size(); v += 4)
                EXPECT_TRUE(found.emplace(static_cast<std::int32_t>(batch.vertices[v].u), key.level).second);
        return found;
    }

    static constexpr GUIMaterialType kStates[] = {GUIMaterial_CullBack, GUIMaterial_CullNone, GUIMaterial_Font,
                                                  GUIMaterial_Mask};
    GUIRenderManager* m_pGui = nullptr;
};

TEST_F(GUIOverlapBatchingTest, RecordsGoAboveWhatTheyOverlapAndJoinTheTopmostOfTheirState)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<Rect, std::int32_t>> quads;
        // Per batch by level, then by state: its level and its state. Batches of one level
        // never overlap, so their order among themselves (by material address) is free.
        std::vector<std::pair<std::uint16_t, std::int32_t>> batches;
    };
    const Case cases[] = {
        {"only A and B overlap: C joins A", {{Rect(0, 0, 10, 10), 0}, {Rect(5, 5, 15, 15), 1}, {Rect(100, 100, 110, 110), 0}},
         {{0, 0}, {1, 1}}},
        {"C overlaps B: C goes above it", {{Rect(0, 0, 10, 10), 0}, {Rect(5, 5, 15, 15), 1}, {Rect(12, 12, 30, 30), 0}},
         {{0, 0}, {1, 1}, {2, 0}}},
        {"C over two batches of level 0 goes above both, though it has A's state",
         {{Rect(0, 0, 10, 10), 0}, {Rect(20, 0, 30, 10), 1}, {Rect(5, 5, 25, 8), 0}},
         {{0, 0}, {0, 1}, {1, 0}}},
        {"touching along an edge overlaps", {{Rect(0, 0, 10, 10), 0}, {Rect(10, 0, 20, 10), 1}}, {{0, 0}, {1, 1}}},
        {"touching at a corner overlaps", {{Rect(0, 0, 10, 10), 0}, {Rect(10, 10, 20, 20), 1}}, {{0, 0}, {1, 1}}},
        {"apart by a pixel shares level 0", {{Rect(0, 0, 10, 10), 0}, {Rect(11, 0, 20, 10), 1}}, {{0, 0}, {0, 1}}},
        {"equal state over its own batch joins it", {{Rect(0, 0, 10, 10), 0}, {Rect(5, 5, 15, 15), 0}}, {{0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float id = 0;
        for (const auto& [area, stateIndex] : c.quads)
            quad(area, stateIndex, id++);
        m_pGui->GenerateBatchesByOverlap(front());
        std::vector<std::pair<std::uint16_t, std::int32_t>> batches;
        for (const auto& [key, batch] : front().batches)
        {
            EXPECT_TRUE(batch.ready);
            for (std::int32_t s = 0; s < 4; ++s)
                if (key.material.get() == state(s).get())
                    batches.emplace_back(key.level, s);
        }
        std::sort(batches.begin(), batches.end());
        EXPECT_EQ(batches, c.batches);
        EXPECT_EQ(levelsOfQuads().size(), c.quads.size());
        front().clear();
    }
}

TEST_F(GUIOverlapBatchingTest, AClipCutsTheAreaAndAJoinNeedsTheSameClip)
{
    // B lies over A, but its clip keeps it to the right half of the screen, away from A.
    quad(Rect(0, 0, 10, 10), 0, 0);
    m_pGui->SetClipRect(Rect(50, 0, 100, 100));
    quad(Rect(0, 0, 60, 10), 1, 1);
    // C has A's state and a clip of its own, so it cannot join A's batch on the level above B.
    quad(Rect(55, 0, 70, 10), 0, 2);
    m_pGui->ClearClipRect();
    m_pGui->GenerateBatchesByOverlap(front());
    const std::map<std::int32_t, std::uint16_t> levels = levelsOfQuads();
    EXPECT_EQ(levels, (std::map<std::int32_t, std::uint16_t>{{0, 0}, {1, 0}, {2, 1}}));
    EXPECT_EQ(front().batches.size(), 3u);
}

// An independent check over random layouts of quads and tasks of four states, some clipped:
// every overlapping pair keeps its submission order, and each record is drawn exactly once.
TEST_F(GUIOverlapBatchingTest, RandomLayoutsKeepEveryOverlappingPairInOrder)
{
    std::mt19937 random(221);
    std::uniform_real_distribution<float> position(0.0f, 480.0f);
    std::uniform_real_distribution<float> extent(1.0f, 60.0f);
    std::uniform_int_distribution<std::int32_t> pick(0, 3);
    m_pGui->setClipCustomRenderTaskByWindowSize(true);
    for (int layout = 0; layout < 20; ++layout)
    {
        SCOPED_TRACE(layout);
        // Each queued record's area, by its place in the queue, which is also its number.
        std::vector<Rect> areas;
        std::vector<std::int32_t> tasksRun;
        for (int attempt = 0; attempt < 300; ++attempt)
        {
            // Whole pixels, so that edges meet often.
            const float x = std::floor(position(random)), y = std::floor(position(random));
            const Rect area(x, y, x + std::floor(extent(random)), y + std::floor(extent(random)));
            const bool clipped = pick(random) == 0;
            const Rect clip(x + 5, y - 10, x + 30, y + 30);
            if (clipped)
                m_pGui->SetClipRect(clip);
            const auto id = static_cast<std::int32_t>(areas.size());
            if (pick(random) == 0)
                m_pGui->AddCustomRenderTask(area, [&tasksRun, id] { tasksRun.push_back(id); });
            else
                quad(area, pick(random), static_cast<float>(id));
            m_pGui->ClearClipRect();
            if (front().records.size() > areas.size())
                areas.push_back(clipped ? Rect::intersect(area, clip) : area);
        }
        m_pGui->GenerateBatchesByOverlap(front());
        std::map<std::int32_t, const GUIRenderManager::Batch*> batchOf;
        for (const auto& [key, batch] : front().batches)
        {
            std::vector<std::int32_t> ids;
            for (std::size_t v = 0; v < batch.vertices.size(); v += 4)
                ids.push_back(static_cast<std::int32_t>(batch.vertices[v].u));
            tasksRun.clear();
            for (const GUIRenderManager::Task& task : batch.tasks)
                task();
            ids.insert(ids.end(), tasksRun.begin(), tasksRun.end());
            for (std::int32_t id : ids)
                EXPECT_TRUE(batchOf.emplace(id, &batch).second) << "record " << id << " drawn twice";
        }
        ASSERT_EQ(batchOf.size(), areas.size());
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j)
            {
                const Rect& a = areas[i];
                const Rect& b = areas[j];
                if (a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom)
                    continue;
                const GUIRenderManager::Batch* earlier = batchOf.at(static_cast<std::int32_t>(i));
                const GUIRenderManager::Batch* later = batchOf.at(static_cast<std::int32_t>(j));
                EXPECT_TRUE(earlier == later || later->key.level > earlier->key.level)
                    << "records " << i << " and " << j << " overlap and draw out of order";
            }
        front().clear();
    }
}
}
}
