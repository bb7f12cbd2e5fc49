/*
 * Checks how the manager shares resources by name, counts their references and ends them: at once,
 * after a delay in the pool, or by way of the stream thread for textures. The counters are
 * declared before the manager and outlive it, so deletions can be checked without touching a
 * resource that is gone. In the stream thread test the main thread has to keep answering events,
 * because a queued release completes only through those answers.
 */
#include "engine/thread/StreamThread.h"
#include "tests/engine/resource/manager/CountingResource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ZEPH
{
namespace
{
TEST(ResourceManager, CountsReferencesAndDeletesAtTheLastRelease)
{
    ResourceCalls calls;
    {
        CountingResourceManager manager(calls);
        Resource* first = manager.createOrRetrieve("a.png", Resource::Automatic);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->load());
        EXPECT_EQ(manager.createOrRetrieve("a.png", Resource::Automatic), first);
        EXPECT_EQ(manager.getByName("a.png"), first);
        EXPECT_TRUE(manager.containsResource(first));

        // Two requests gave two references, so the first release returns false and leaves the
        // resource alone. The second takes the count to zero, which unloads and deletes it.
        EXPECT_FALSE(manager.releaseResource(first, false));
        EXPECT_EQ(calls.destroyed, 0);
        EXPECT_TRUE(manager.releaseResource(first, false));
        EXPECT_EQ(calls.unload, 1);
        EXPECT_EQ(calls.destroyed, 1);
        EXPECT_EQ(manager.getByName("a.png"), nullptr);
        EXPECT_FALSE(manager.releaseResource(nullptr, false));

        // The manager deletes what it still holds.
        manager.createOrRetrieve("b.png", Resource::Automatic);
        // Here c.png is parked in the pool while b.png is still registered. The end of the scope
        // deletes both, which makes 1 + 2 = 3 deletions.
        manager.releaseResource(manager.createOrRetrieve("c.png", Resource::Automatic), true);
    }
    EXPECT_EQ(calls.destroyed, 3);
    // Still 1 from a.png: the other two were never loaded, so deleting them unloads nothing.
    EXPECT_EQ(calls.unload, 1);
}

TEST(ResourceManager, PooledResourceIsRevivedWithItsState)
{
    ResourceCalls calls;
    CountingResourceManager manager(calls);
    Resource* resource = manager.createOrRetrieve("a.png", Resource::Automatic);
    ASSERT_TRUE(resource->load());
    // True means that the last reference was given up, not that the object is gone. With the
    // second argument set it is parked, so the pointer stays valid for the checks below.
    EXPECT_TRUE(manager.releaseResource(resource, true));
    EXPECT_EQ(resource->getState(), Resource::WaitingRelease);
    EXPECT_TRUE(manager.isPooled("a.png"));
    // A parked name is hidden from getByName but still taken for addResource.
    EXPECT_EQ(manager.getByName("a.png"), nullptr);
    EXPECT_FALSE(manager.addResource("a.png", resource));
    manager.updateDelayResource(1000);
    EXPECT_EQ(resource->getAge(), 1000u);

    const auto [revived, created] = manager.createOrRetrieveEx("a.png", Resource::Automatic);
    EXPECT_EQ(revived, resource);
    EXPECT_FALSE(created);
    // The state from before the parking comes back and the age starts again at zero. That is why
    // the load count below is still 1.
    EXPECT_EQ(resource->getState(), Resource::Loaded);
    EXPECT_EQ(resource->getAge(), 0u);
    EXPECT_EQ(resource->getRefCount(), 1);
    EXPECT_FALSE(manager.isPooled("a.png"));
    EXPECT_EQ(calls.load, 1);
    EXPECT_EQ(calls.destroyed, 0);
}

TEST(ResourceManager, PoolReleasesAtTheDelayEdge)
{
    ResourceCalls calls;
    CountingResourceManager manager(calls);
    ASSERT_EQ(manager.getDelay(), 5000u);
    Resource* resource = manager.createOrRetrieve("a.png", Resource::Automatic);
    ASSERT_TRUE(resource->load());
    manager.releaseResource(resource, true);
    manager.updateDelayResource(4000);
    // 4000 + 999 = 4999 is one short of the delay of 5000, so the resource stays. One more makes
    // exactly 5000, and reaching the delay is enough to release it.
    manager.updateDelayResource(999);
    EXPECT_TRUE(manager.isPooled("a.png"));
    EXPECT_EQ(calls.destroyed, 0);
    manager.updateDelayResource(1);
    EXPECT_FALSE(manager.isPooled("a.png"));
    EXPECT_EQ(calls.unload, 1);
    EXPECT_EQ(calls.destroyed, 1);

    // A new request after the release makes a new resource.
    const auto [fresh, created] = manager.createOrRetrieveEx("a.png", Resource::Automatic);
    EXPECT_TRUE(created);
    EXPECT_EQ(fresh->getState(), Resource::Unloaded);
}

TEST(ResourceManager, ParkingANameTwiceReleasesTheOlderResource)
{
    ResourceCalls calls;
    CountingResourceManager manager(calls);
    Resource* older = manager.createOrRetrieve("a.png", Resource::Automatic);
    manager.releaseResource(older, true);
    // create always makes a new resource, even for a pooled name.
    Resource* newer = manager.create("a.png", Resource::Automatic);
    // The pool keeps one resource for a name, so parking the newer one deletes the older one. From
    // here on the older pointer must not be used.
    manager.releaseResource(newer, true);
    EXPECT_EQ(calls.destroyed, 1);
    EXPECT_EQ(manager.createOrRetrieve("a.png", Resource::Automatic), newer);
}

TEST(ResourceManager, AddResourceRegistersOnceAndRemoveByNameLeavesTheSet)
{
    ResourceCalls calls;
    CountingResourceManager manager(calls);
    // Made outside the manager, but handed over by addResource: the last release deletes it, so
    // the test must not.
    auto* made = new CountingResource("m.png", Resource::Manual, calls);
    EXPECT_TRUE(manager.addResource("m.png", made));
    EXPECT_FALSE(manager.addResource("m.png", made));
    // The refused second add must not raise the count, or the single release at the end would not
    // delete the resource.
    EXPECT_EQ(made->getRefCount(), 1);
    EXPECT_TRUE(manager.removeByName("m.png"));
    EXPECT_FALSE(manager.removeByName("m.png"));
    // The name lookup and the set of known resources are separate. Removing the name leaves the
    // resource in the set with its reference intact.
    EXPECT_TRUE(manager.containsResource(made));
    // The name is gone, yet the count still ends the resource.
    EXPECT_TRUE(manager.releaseResource(made, false));
    EXPECT_EQ(calls.destroyed, 1);
}

TEST(ResourceManager, TexturesWithoutStreamThreadAreDeletedAtOnce)
{
    // A precondition of this test: with a stream thread running, the release would be queued
    // instead of done at once.
    ASSERT_EQ(StreamThread::Instance(), nullptr);
    ResourceCalls calls;
    CountingResourceManager manager(calls, true);
    Resource* texture = manager.createOrRetrieve("t.png", Resource::Automatic);
    EXPECT_TRUE(manager.releaseResource(texture, false));
    EXPECT_EQ(calls.destroyed, 1);
    EXPECT_EQ(manager.getReleasingCount(), 0u);
}

TEST(ResourceManager, TextureReleaseWaitsForItsCreationOnTheStreamThread)
{
    StreamThread stream;
    stream.Startup();
    ResourceCalls calls;
    {
        // The inner scope ends the manager while the stream thread object still exists.
        CountingResourceManager manager(calls, true);
        auto* texture = static_cast<CountingResource*>(manager.createOrRetrieve("t.png", Resource::Automatic));
        ASSERT_TRUE(texture->load());
        texture->loadFinished = false;
        // The last reference is gone, but the texture lives on until the queued release completes,
        // so the test may still change its loadFinished flag.
        EXPECT_TRUE(manager.releaseResource(texture, false));
        EXPECT_EQ(manager.getReleasingCount(), 1u);

        // While the creation is outstanding every answer queues the release again.
        const auto frames = [&](int count) {
            for (int i = 0; i < count; ++i)
            {
                // Answers run on this thread. The short sleep then gives the stream thread time to
                // handle what was queued again.
                stream.RespondEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        frames(20);
        EXPECT_EQ(calls.destroyed, 0);
        EXPECT_EQ(manager.getReleasingCount(), 1u);

        texture->loadFinished = true;
        // A release that never completes then fails the checks below instead of hanging the test.
        // The pool part further down shares this deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (manager.getReleasingCount() != 0 && std::chrono::steady_clock::now() < deadline)
            frames(1);
        EXPECT_EQ(manager.getReleasingCount(), 0u);
        EXPECT_EQ(calls.destroyed, 1);
        EXPECT_EQ(calls.unload, 1);

        // The pool goes the same way once the texture has aged.
        Resource* pooled = manager.createOrRetrieve("p.png", Resource::Automatic);
        manager.releaseResource(pooled, true);
        // One step of 5000 reaches the default delay, so the pool gives the texture up and it
        // joins the release queue instead of being deleted here.
        manager.updateDelayResource(5000);
        EXPECT_EQ(manager.getReleasingCount(), 1u);
        while (manager.getReleasingCount() != 0 && std::chrono::steady_clock::now() < deadline)
            frames(1);
        EXPECT_EQ(calls.destroyed, 2);
    }
    stream.Shutdown();
    // Still 2: neither the end of the manager nor the shutdown deletes a texture a second time.
    EXPECT_EQ(calls.destroyed, 2);
}
}
}
