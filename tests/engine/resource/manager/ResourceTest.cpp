/*
 * Follows single resources through their states: a load runs the prepare and load steps, a failed
 * step leaves a defined state to go on from, and downloads can be refused or used up. The counters
 * show which steps ran, and a message recorder shows which warnings were written. Observers hear
 * of a reload only when its load succeeded, in the order they were added, until one of them stops
 * the round.
 */
#include "tests/engine/log/MessageRecorder.h"
#include "tests/engine/resource/manager/CountingResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// Counts the messages that begin with the prefix. A reverse search from position 0 can match only
// at the very start, so a message that holds the words further on does not count.
int countMessages(MessageRecorder& recorder, const std::string& prefix)
{
    int count = 0;
    for (const Platform::LogMessage& message : recorder.messages())
        count += message.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// Only the beginning of the warning. It contains the name tex, so a test that counts it has to
// give its resource that name.
const char* const kManualWarning = "Instance [tex] was defined as manually loaded";

TEST(Resource, LoadRunsBothHalvesAndSetsSize)
{
    ResourceCalls calls;
    CountingResource resource("tex", Resource::Automatic, calls);
    EXPECT_TRUE(resource.load());
    EXPECT_EQ(resource.getState(), Resource::Loaded);
    EXPECT_TRUE(resource.isLoaded());
    EXPECT_EQ(resource.getSize(), 1234u);
    EXPECT_EQ(calls.prepare, 1);
    EXPECT_EQ(calls.load, 1);
    // A successful load calls unprepareImpl itself; the caller does not have to.
    EXPECT_EQ(calls.unprepare, 1);
    // Loaded: neither prepare nor load does anything more.
    EXPECT_TRUE(resource.prepare());
    EXPECT_TRUE(resource.load());
    EXPECT_EQ(calls.prepare, 1);
    EXPECT_EQ(calls.load, 1);
    resource.unload();
    EXPECT_EQ(resource.getState(), Resource::Unloaded);
    EXPECT_EQ(calls.unload, 1);
}

TEST(Resource, FailedStepsLeaveTheirStates)
{
    ResourceCalls calls;
    CountingResource resource("tex", Resource::Automatic, calls);
    resource.prepareResult = false;
    EXPECT_FALSE(resource.prepare());
    EXPECT_EQ(resource.getState(), Resource::Unloaded);
    // unprepareImpl runs even though prepareImpl failed, so an implementation must cope with a
    // preparation that was never completed.
    EXPECT_EQ(calls.unprepare, 1);

    resource.prepareResult = true;
    resource.loadResult = false;
    EXPECT_FALSE(resource.load());
    // A failed loadImpl falls back to Prepared, not to Unloaded, although unprepareImpl has run by
    // then.
    EXPECT_EQ(resource.getState(), Resource::Prepared);
    EXPECT_EQ(calls.unprepare, 2);
    // From the prepared state a second load goes straight to loadImpl.
    resource.loadResult = true;
    EXPECT_TRUE(resource.load());
    // One failed and one successful prepare make 2. The last load added none, since the state was
    // already Prepared.
    EXPECT_EQ(calls.prepare, 2);
    EXPECT_EQ(calls.load, 2);
}

TEST(Resource, DownloadingRefusesPrepareAndLoadAtOnce)
{
    ResourceCalls calls;
    CountingResource resource("tex", Resource::Automatic, calls);
    resource.forceState(Resource::Downloading);
    EXPECT_FALSE(resource.prepare());
    EXPECT_FALSE(resource.load());
    // Neither counter ever goes down, so a sum of zero proves that neither step ran.
    EXPECT_EQ(calls.prepare + calls.load, 0);
    resource.onDownloaded(true);
    EXPECT_EQ(resource.getState(), Resource::Downloaded);
    resource.onDownloaded(false);
    EXPECT_EQ(resource.getState(), Resource::Unloaded);
}

TEST(Resource, ManualResourceLoadsWithoutImplementationAndWarnsEachTime)
{
    MessageRecorder recorder;
    ResourceCalls calls;
    CountingResource resource("tex", Resource::Manual, calls);
    EXPECT_TRUE(resource.isManual());
    EXPECT_FALSE(resource.isAutomatic());
    EXPECT_TRUE(resource.load());
    EXPECT_EQ(resource.getState(), Resource::Loaded);
    // The size is calculated for a manual resource too, even though loadImpl is skipped.
    EXPECT_EQ(resource.getSize(), 1234u);
    resource.unload();
    EXPECT_TRUE(resource.prepare());
    EXPECT_EQ(resource.getState(), Resource::Prepared);
    EXPECT_EQ(calls.prepare + calls.load, 0);
    // One warning from the load and one from the prepare after the unload.
    EXPECT_EQ(countMessages(recorder, kManualWarning), 2);
}

TEST(Resource, ReloadTellsObserversUntilOneStops)
{
    ResourceCalls calls;
    CountingResource resource("tex", Resource::Automatic, calls);
    ASSERT_TRUE(resource.load());
    std::vector<int> called;
    resource.addObserver([&](Resource* subject, Tamsel::EventState<Resource>& state) {
        EXPECT_EQ(subject, &resource);
        EXPECT_EQ(state.mask, -1);
        called.push_back(1);
    });
    resource.addObserver([&](Resource*, Tamsel::EventState<Resource>& state) {
        called.push_back(2);
        // Ends the round for this event, so the third observer is not called.
        state.stop = true;
    });
    resource.addObserver([&](Resource*, Tamsel::EventState<Resource>&) { called.push_back(3); });

    resource.reload();
    EXPECT_EQ(called, (std::vector<int>{1, 2}));
    // The reload is one unload and one load, on top of the load at the start of the test.
    EXPECT_EQ(calls.unload, 1);
    EXPECT_EQ(calls.load, 2);

    // A failing load tells nobody.
    called.clear();
    resource.loadResult = false;
    resource.reload();
    EXPECT_TRUE(called.empty());
    EXPECT_EQ(resource.getState(), Resource::Prepared);
}

TEST(Resource, ObserversAreRemovedByHandle)
{
    ResourceCalls calls;
    CountingResource resource("tex", Resource::Automatic, calls);
    int first = 0;
    int second = 0;
    const Resource::ObserverHandle a = resource.addObserver([&](Resource*, Tamsel::EventState<Resource>&) { ++first; });
    const Resource::ObserverHandle b = resource.addObserver([&](Resource*, Tamsel::EventState<Resource>&) { ++second; });
    // An empty callback is not registered, and the handle returned for it tests as false.
    EXPECT_FALSE(resource.addObserver(Resource::ObserverCallback()));
    EXPECT_TRUE(resource.removeObserver(a));
    // The caller's handle keeps the entry readable after its removal, and the dead mark shows that
    // it is no longer in use.
    EXPECT_TRUE(a->dead);
    EXPECT_FALSE(resource.removeObserver(a));
    EXPECT_FALSE(resource.removeObserver(Resource::ObserverHandle()));
    // This resource was never loaded. The reload still loads it and tells the one observer that is
    // left.
    resource.reload();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(Resource, RefusedDownloadIsLoggedOnceAndNeverAskedAgain)
{
    MessageRecorder recorder;
    ResourceCalls calls;
    CountingResource resource("tex", Resource::Automatic, calls);
    EXPECT_TRUE(resource.canDownload(3));
    EXPECT_FALSE(resource.download("a/missing.png"));
    EXPECT_FALSE(resource.download("a/missing.png"));
    EXPECT_EQ(resource.getState(), Resource::Unloaded);
    EXPECT_EQ(resource.getDownloadName(), "a/missing.png");
    // The refusal itself ends the attempts: only two calls were made against a limit of three.
    EXPECT_FALSE(resource.canDownload(3));
    EXPECT_EQ(countMessages(recorder, "Can not find resource and can not download 'a/missing.png'"), 1);

    EXPECT_FALSE(resource.download(""));
    EXPECT_EQ(countMessages(recorder, "Resource with empty name is not support to download ("), 1);
}

TEST(Resource, ThreeFailedDownloadsEndTheAttempts)
{
    ResourceCalls calls;
    CountingResource resource("tex", Resource::Automatic, calls);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(resource.canDownload(3));
        resource.addDownloadCount();
    }
    EXPECT_FALSE(resource.canDownload(3));
    // The limit belongs to the question, not to the resource: three counted attempts use up a
    // limit of 3 but leave one under a limit of 4.
    EXPECT_TRUE(resource.canDownload(4));
}
}
}
