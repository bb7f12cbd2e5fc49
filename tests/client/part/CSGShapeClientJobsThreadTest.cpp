#include "tests/client/part/PartClientTestSupport.h"

#include <future>
#include <limits>
#include <vector>

namespace PartClientTest
{
namespace
{
using QUADRON::CSGShape;
using QUADRON::PartClient;
using ZEPH::Vector3;

// A block of the scene, its builds on the scene's worker, counting its finished builds.
class CountingPart : public PartClient
{
public:
    void notification(std::int32_t code, bool reversed) override
    {
        if (code == SurfacesRebuilt)
        {
            ++builds;
            if (order != nullptr)
                order->push_back(this);
        }
        PartClient::notification(code, reversed);
    }

    int builds = 0;
    std::vector<CountingPart*>* order = nullptr;
};

// Jobs on the scene's own worker, which the test holds on a first job of its own until it
// has queued what it needs, and whose later marker job tells when everything before it ran.
class ShapeJobs : public PartClientFixture
{
protected:
    void SetUp() override
    {
        PartClientFixture::SetUp();
        buildOnWorker();
        jobs = client->getShapeEventMgr();
        ASSERT_NE(jobs, nullptr);
        // One update completes every build that is in: its budget is wall time, which a done
        // on a loaded machine may use up alone.
        jobs->setBudgetUs(std::numeric_limits<int>::max());
    }

    // In the scene at the position; entering it queues its first build.
    CountingPart* addCounting(const Vector3& position, std::vector<CountingPart*>* order = nullptr)
    {
        auto* part = make<CountingPart>();
        EXPECT_TRUE(part->initModel(1));
        part->order = order;
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setPosition(position);
        part->setParent(scene->getRoot());
        return part;
    }

    // Holds the worker in a job of priority 0 until released.
    void holdWorker()
    {
        auto entered = std::make_shared<std::promise<void>>();
        std::future<void> inside = entered->get_future();
        std::shared_future<void> open = m_release.get_future().share();
        jobs->postEvent(0, nullptr, [open, entered](CSGShape*) {
            entered->set_value();
            open.wait();
        }, {});
        inside.wait();
    }

    // Queues a job after every shape's, releases the worker and waits until the job ran: the
    // worker then built everything queued before.
    void releaseAndWaitForWorker()
    {
        auto reached = std::make_shared<std::promise<void>>();
        std::future<void> done = reached->get_future();
        jobs->postEvent(0xFFFFFF00u, reinterpret_cast<CSGShape*>(&m_marker),
                        [reached](CSGShape*) { reached->set_value(); }, {});
        m_release.set_value();
        ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // The marker's own turn on the finished list ends before the test looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    ZEPH::VisualObjectEventMgr<CSGShape>* jobs = nullptr;

private:
    std::promise<void> m_release;
    int m_marker = 0;
};
}

TEST_F(ShapeJobs, AShapeQueuedTwiceBeforeTheWorkerReachesItCompletesOnce)
{
    holdWorker();
    CountingPart* part = addCounting(Vector3(0.0f, 0.0f, -5.0f));
    // A second request at another priority: both are built, only the latest completes.
    part->setPosition(Vector3(0.0f, 0.0f, -9.0f));
    part->requestShapeUpdate();
    releaseAndWaitForWorker();
    jobs->update();
    EXPECT_EQ(part->builds, 1);
    EXPECT_FALSE(part->isBuildInFlight());
    jobs->update();
    EXPECT_EQ(part->builds, 1);
}

TEST_F(ShapeJobs, ACancelAfterTheBuildAndBeforeTheTickDiscardsTheCompletion)
{
    holdWorker();
    CountingPart* part = addCounting(Vector3(0.0f, 0.0f, -5.0f));
    releaseAndWaitForWorker();
    // What marking it for removal tells it.
    part->notification(20, false);
    jobs->update();
    EXPECT_EQ(part->builds, 0);
    EXPECT_TRUE(part->isBuildInFlight());
}

TEST_F(ShapeJobs, NearerShapesAreBuiltFirst)
{
    std::vector<CountingPart*> order;
    holdWorker();
    CountingPart* far = addCounting(Vector3(0.0f, 0.0f, -30.0f), &order);
    CountingPart* near = addCounting(Vector3(0.0f, 0.0f, -5.0f), &order);
    CountingPart* middle = addCounting(Vector3(15.0f, 0.0f, 0.0f), &order);
    releaseAndWaitForWorker();
    jobs->update();
    EXPECT_EQ(order, (std::vector<CountingPart*>{near, middle, far}));
}

TEST_F(ShapeJobs, AShapeDestroyedWithABuildQueuedIsNeitherBuiltNorCompleted)
{
    holdWorker();
    CountingPart* part = addCounting(Vector3(0.0f, 0.0f, -5.0f));
    part->destroy();
    sceneManager.processRemoveList();
    // Under the sanitizers a build or a completion of the freed shape would be reported.
    releaseAndWaitForWorker();
    jobs->update();
}
}
