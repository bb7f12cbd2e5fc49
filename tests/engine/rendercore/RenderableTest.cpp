#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace ZEPH
{
// The sanitizer build judges these: a renderable that outlives its queue must not touch it.
TEST(Renderable, OneThatOutlivesItsQueueForgetsItAndLeavesNothingBehind)
{
    struct Case
    {
        const char* label;
        bool queued, givenAtConstruction;
    } cases[] = {
        {"queued", true, false},
        {"only named as its queue", false, true},
        {"queued after being named", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto queue = std::make_unique<RenderQueue>("Scene");
        auto renderable = std::make_unique<Renderable>(c.givenAtConstruction ? queue.get() : nullptr);
        if (c.queued)
            queue->addRenderable(renderable.get());
        EXPECT_EQ(renderable->getQueue(), queue.get());
        queue.reset();
        EXPECT_EQ(renderable->getQueue(), nullptr);
        renderable->addToRenderQueue();
        renderable.reset();
    }
}

TEST(Renderable, OneDestroyedFirstLeavesItsLiveQueue)
{
    RenderQueue queue("Scene");
    auto first = std::make_unique<Renderable>(nullptr);
    Renderable second(nullptr);
    queue.addRenderable(first.get());
    queue.addRenderable(&second);
    first.reset();
    ASSERT_EQ(queue.getRenderables().size(), 1u);
    EXPECT_EQ(queue.getRenderables().front(), &second);
    queue.clearRenderables();
}
}

namespace ZEPH
{
// The queue sorts from keys read once; its order must be the one `compare` gives, ties and
// renderables without a material included.
TEST(RenderQueue, SortingByMaterialGivesTheOrderOfTheComparison)
{
    std::vector<std::unique_ptr<Material>> materials;
    for (std::uint32_t key : {7u, 0u, 3u, 3u, 0xFFFFFFFFu, 1u})
    {
        materials.push_back(std::make_unique<Material>("SortCase"));
        materials.back()->addRef(); // held by the list, not freed by the renderables
        materials.back()->setSortKey(key);
    }
    RenderQueue queue("Sorted");
    std::vector<std::unique_ptr<Renderable>> renderables;
    std::mt19937 random(11);
    for (int i = 0; i < 500; ++i)
    {
        renderables.push_back(std::make_unique<Renderable>(nullptr));
        const std::size_t which = random() % (materials.size() + 1);
        if (which < materials.size())
            renderables.back()->setMaterial(materials[which].get());
        queue.addRenderable(renderables.back().get());
    }
    std::vector<Renderable*> expected = queue.getRenderables();
    std::sort(expected.begin(), expected.end(), compare);
    queue.sortByMaterial();
    EXPECT_EQ(queue.getRenderables(), expected);
    queue.clearRenderables();
    renderables.clear();
}
}
