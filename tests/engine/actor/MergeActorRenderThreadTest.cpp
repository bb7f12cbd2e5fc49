/*
 * Checks when a merged render is prepared and deleted with a running stream thread, a synchronous
 * one and none. With a running thread prepare only queues an event, and the render becomes ready
 * when the test's own thread calls RespondEvents. Destruction goes through destroyRender, which
 * takes the pointer over and may delete it later. A static counter tells how many renders have
 * gone.
 */
#include "tests/engine/actor/MergeActorRenderTestSupport.h"

#include "engine/actor/MergeActorRenderEvents.h"
#include "engine/thread/StreamThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace ZEPH
{
namespace
{
using namespace MergeActorRenderTestSupport;

// A render that counts its deletions and stands for the merge actor's.
class CountedRender : public RecordingRender<SkinVertexInfo>
{
public:
    using RecordingRender::RecordingRender;
    ~CountedRender() override { ++deleted; }
    static inline int deleted = 0;
};

// Answers finished events on the calling thread until the condition holds, or gives up after five
// seconds. The condition is tested first, so one that already holds returns true without answering
// anything.
bool answerUntil(StreamThread& stream, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        stream.RespondEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
}

TEST(MergeActorRenderThread, WithTheStreamThreadTheRenderIsPreparedInTheAnswer)
{
    StreamThread stream;
    stream.Startup();
    auto mesh = skinMesh({50});
    CountedRender render(mesh.get(), nullptr, 20);
    render.prepare();
    EXPECT_NE(render.getPrepareEvent(), nullptr);
    // The worker alone never prepares it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(render.isPrepared());
    EXPECT_TRUE(answerUntil(stream, [&] { return render.isPrepared(); }));
    EXPECT_EQ(render.getPrepareEvent(), nullptr);
    EXPECT_EQ(render.getSubMeshInfos()[0].vertexCount, 1000);
    stream.Shutdown();
}

TEST(MergeActorRenderThread, ASynchronousThreadPreparesBeforeTheCallReturns)
{
    StreamThread stream;
    stream.SetSynchronous(true);
    auto mesh = skinMesh({5});
    CountedRender render(mesh.get(), nullptr, 20);
    render.prepare();
    EXPECT_TRUE(render.isPrepared());
    EXPECT_EQ(render.getPrepareEvent(), nullptr);
    EXPECT_EQ(render.created, 1);
}

// The render dies while its copies are being built or wait to be, and the host's mesh goes in the
// same frame: the sanitizer build sees any touch of either after it is freed.
TEST(MergeActorRenderThread, ARenderDestroyedWhileItsPrepareWaitsOrRunsIsLeftAlone)
{
    StreamThread stream;
    stream.Startup();
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        CountedRender::deleted = 0;
        // Two sub-meshes of 60000 copied vertices each give the worker enough to do that the
        // destruction can come in between.
        auto mesh = skinMesh({3000, 3000});
        std::vector<CountedRender*> renders;
        for (int i = 0; i < 3; ++i)
        {
            renders.push_back(new CountedRender(mesh.get(), nullptr, 20));
            renders.back()->prepare();
        }
        // Odd rounds wait from 300 to 5700 microseconds and even ones not at all, so the
        // destruction can meet the prepare at different stages.
        if (round % 2 == 1)
            std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
        for (CountedRender* render : renders)
            MergeActorRenderDestroyEvent::destroyRender(render);
        mesh.reset();
        EXPECT_TRUE(answerUntil(stream, [] { return CountedRender::deleted == 3; }));
        // The queue has to run dry before the next round sets the counter to zero.
        EXPECT_TRUE(answerUntil(stream, [&] { return stream.GetUnfinishedRequestCount() == 0 && stream.GetRespondCount() == 0; }));
    }
    stream.Shutdown();
}

TEST(MergeActorRenderThread, WithoutAStreamThreadARenderIsDestroyedAtOnce)
{
    ASSERT_EQ(StreamThread::Instance(), nullptr);
    CountedRender::deleted = 0;
    MergeActorRenderDestroyEvent::destroyRender(new CountedRender(nullptr, nullptr, 20));
    EXPECT_EQ(CountedRender::deleted, 1);
    // A null pointer has to be accepted too.
    MergeActorRenderDestroyEvent::destroyRender(nullptr);
}
}
