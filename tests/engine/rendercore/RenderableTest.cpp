#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"

#include <gtest/gtest.h>

#include <memory>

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
