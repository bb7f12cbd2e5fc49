// The worker "GUIThread" of the delayed flush: when it runs, and the hand-over of the lists while
// the main thread goes on queuing. No renderer: the batching is what crosses the threads.
#include "engine/guirender/GUIMaterialType.h"
#include "engine/log/ErrorReport.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/rendercore/Material.h"
#include "engine/util/Singleton.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <pthread.h>
#include <fstream>
#include <string>
#include <thread>

namespace ZEPH
{
namespace
{
const ColourRect kWhite(Color(1.0f, 1.0f, 1.0f, 1.0f));

// The threads of this process the system knows by the name.
int threadsNamed(const std::string& name)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        if (std::getline(comm, found) && found == name)
            ++count;
    }
    return count;
}

// A joined thread leaves the system's list a moment after the join returns: the join wakes on the
// thread's exit, before the system has taken the thread away.
bool threadGoneSoon(const std::string& name)
{
    // Only a thread that never goes takes a minute.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (threadsNamed(name) != 0)
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void queueQuads(GUIRenderManager& gui, int count, int seed)
{
    const GUIMaterialType states[] = {GUIMaterial_CullBack, GUIMaterial_CullNone, GUIMaterial_Font};
    for (int i = 0; i < count; ++i)
    {
        const float x = static_cast<float>((i * 37 + seed * 11) % 400);
        const float y = static_cast<float>((i * 53 + seed * 7) % 400);
        gui.AddQuad(Vector3(x, y, 0), Vector3(x + 40, y + 30, 0), Vector3(x, y + 30, 0), Vector3(x + 40, y, 0),
                    Rect(0, 0, 1, 1), kWhite, kWhite, nullptr, nullptr, gui.GetMaterial(states[(i + seed) % 3]));
    }
}
}

TEST(GUIRenderThread, OnlyADelayedFlushStartsTheWorkerAndDestructionJoinsIt)
{
    ASSERT_EQ(threadsNamed("GUIThread"), 0);
    auto* gui = Singleton<GUIRenderManager>::create(512, 512);
    queueQuads(*gui, 10, 0);
    gui->Render(GUIRenderManager::Render_Immediate);
    EXPECT_EQ(threadsNamed("GUIThread"), 0);
    Singleton<GUIRenderManager>::destroy();
    EXPECT_EQ(threadsNamed("GUIThread"), 0);

    gui = Singleton<GUIRenderManager>::create(512, 512);
    queueQuads(*gui, 10, 0);
    gui->Render(GUIRenderManager::Render_Delayed);
    EXPECT_EQ(threadsNamed("GUIThread"), 1);
    // Destroyed with a batching job posted and perhaps not yet run.
    queueQuads(*gui, 10, 1);
    gui->Render(GUIRenderManager::Render_Delayed);
    Singleton<GUIRenderManager>::destroy();
    EXPECT_TRUE(threadGoneSoon("GUIThread"));
}

// Under the thread sanitizer: the worker batches the back list while this thread queues into
// the front list, holding references on the same materials, and every flush exchanges the two.
TEST(GUIRenderThread, TheMainThreadQueuesWhileTheWorkerBatches)
{
    auto* gui = Singleton<GUIRenderManager>::create(512, 512);
    for (int flush = 0; flush < 200; ++flush)
    {
        queueQuads(*gui, 300, flush);
        gui->Render(GUIRenderManager::Render_Delayed);
        EXPECT_TRUE(gui->GetFrontList().records.empty());
        EXPECT_TRUE(gui->GetFrontList().batches.empty());
    }
    Singleton<GUIRenderManager>::destroy();
}

TEST(GUIRenderThread, AnOverflowingBatchIsReportedFromTheWorker)
{
    // Only the first report of a process reaches the handler.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::string s_reported;
            setErrorReportHandler(
                [](const char* text, const char*, std::int32_t, const char*)
                {
                    char name[16] = {};
                    pthread_getname_np(pthread_self(), name, sizeof(name));
                    s_reported = std::string(name) + ": " + text;
                });
            GUIRenderManager* gui = Singleton<GUIRenderManager>::create(512, 512);
            gui->Render(GUIRenderManager::Render_Delayed);
            // One quad more than a batch holds, stacked, of one state: each joins the batch below.
            for (std::uint32_t i = 0; i <= GUIRenderManager::MaxBatchQuads; ++i)
                gui->AddQuad(Vector3(0, 0, 0), Vector3(4, 4, 0), Vector3(0, 4, 0), Vector3(4, 0, 0), Rect(0, 0, 1, 1),
                             kWhite, kWhite, nullptr, nullptr, gui->GetMaterial(GUIMaterial_CullBack));
            gui->Render(GUIRenderManager::Render_Delayed);
            gui->Render(GUIRenderManager::Render_Delayed);
            Singleton<GUIRenderManager>::destroy();
            ::TestSupport::exitChild(s_reported == "GUIThread: Too many vertices in a single GUI batch!" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
}
