#include "engine/monitor/ResourceMonitor.h"

#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/util/PathUtil.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
namespace fs = std::filesystem;

std::vector<ResourceChangeEvent> g_received;
std::vector<ResourceChangeEvent> g_receivedUpper;

void recordEvent(const ResourceChangeEvent& event)
{
    g_received.push_back(event);
}

void recordUpperEvent(const ResourceChangeEvent& event)
{
    g_receivedUpper.push_back(event);
}

String str(const fs::path& path)
{
    return String(path.string().c_str());
}

// A watched root with two locations, "shaders" in group "General" and "textures" in "Custom";
// the engine root folder lies below the watched root, as in a game installation.
class ResourceMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTempFolder("pelorin-monitor-");
        for (const char* folder : {"engine", "shaders/sub", "textures"})
            fs::create_directories(m_root / folder);
        g_received.clear();
        g_receivedUpper.clear();
        m_monitor = std::make_unique<ResourceMonitor>();
        ResourceMonitor::WatchedFolders folders;
        folders["General"].insert(str(m_root / "shaders"));
        folders["Custom"].insert(str(m_root / "textures"));
        m_monitor->addListener("vs", &recordEvent);
        m_monitor->addListener("vs", &recordEvent);
        m_monitor->addListener("png", &recordEvent);
        m_monitor->addListener("VS", &recordUpperEvent);
        m_monitor->start(str(m_root / "engine") + "/", folders);
        ASSERT_TRUE(m_monitor->isWatching());
    }

    void TearDown() override
    {
        m_monitor.reset();
        fs::remove_all(m_root);
    }

    // The path as the monitor reports it: root and relative name meet in "//".
    String reported(const char* relative) const { return m_monitor->getWatchedRoot() + "/" + relative; }

    void write(const fs::path& path, const char* text, bool append = false)
    {
        std::ofstream out(path, append ? std::ios::app : std::ios::trunc);
        out << text;
    }

    // Dispatches frame after frame until the condition holds; generous, for loaded machines.
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::steady_clock::duration timeout = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_monitor->dispatchChanges();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    fs::path m_root;
    std::unique_ptr<ResourceMonitor> m_monitor;
};

TEST_F(ResourceMonitorTest, ReportsCreateModifyRenameAndDelete)
{
    // Added; the write notice right after it is swallowed.
    write(m_root / "shaders" / "a.vs", "1");
    ASSERT_TRUE(waitFor([] { return !g_received.empty(); }));
    // The system folds a write into an identical notice still unread, so write again until one
    // is reported.
    const auto hasModified = [] {
        for (const ResourceChangeEvent& event : g_received)
        {
            if (event.type == ResourceChangeType::Modified)
                return true;
        }
        return false;
    };
    for (int attempt = 0; attempt < 30 && !hasModified(); ++attempt)
    {
        write(m_root / "shaders" / "a.vs", "2", true);
        waitFor(hasModified, std::chrono::seconds(1));
    }
    ASSERT_TRUE(hasModified());
    std::vector<ResourceChangeEvent> events = g_received;
    g_received.clear();

    fs::rename(m_root / "shaders" / "a.vs", m_root / "shaders" / "b.vs"); // two Renamed
    fs::remove(m_root / "shaders" / "b.vs");                              // Removed
    ASSERT_TRUE(waitFor([] { return !g_received.empty() && g_received.back().type == ResourceChangeType::Removed; }));
    for (const ResourceChangeEvent& event : g_received)
    {
        // A late notice of one of the repeated writes may come first.
        if (event.type != ResourceChangeType::Modified)
            events.push_back(event);
    }
    events.erase(events.begin() + 2, events.end() - 3);

    struct Expected
    {
        std::int32_t type;
        const char* name;
        const char* secondName;
        const char* fileName;
    };
    const Expected expected[] = {
        {ResourceChangeType::Added, "shaders/a.vs", "", "a.vs"},
        {ResourceChangeType::Modified, "shaders/a.vs", "", "a.vs"},
        {ResourceChangeType::Renamed, "shaders/a.vs", "shaders/b.vs", "b.vs"},
        {ResourceChangeType::Renamed, "shaders/a.vs", "shaders/b.vs", "a.vs"},
        {ResourceChangeType::Removed, "shaders/b.vs", "", "b.vs"},
    };
    ASSERT_EQ(events.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const ResourceChangeEvent& event = events[i];
        EXPECT_EQ(event.type, expected[i].type);
        EXPECT_EQ(event.name, reported(expected[i].name));
        EXPECT_EQ(event.secondName, *expected[i].secondName ? reported(expected[i].secondName) : String());
        EXPECT_EQ(event.fileName, expected[i].fileName);
        EXPECT_EQ(event.ext, "vs");
        EXPECT_EQ(event.group, "General");
        EXPECT_EQ(event.folder, str(m_root / "shaders"));
    }
}

TEST_F(ResourceMonitorTest, ReportsOnlyFilesWithADotDirectlyInALocationToListenersOfTheirExactExtension)
{
    write(m_root / "shaders" / "sub" / "nested.vs", "x"); // folder below a location
    write(m_root / "shaders" / "noext", "x");             // no '.'
    write(m_root / "shaders" / "A.VS", "x");              // only the "VS" listener
    write(m_root / "engine" / "outside.vs", "x");         // no location
    write(m_root / "textures" / "last.png", "x");
    ASSERT_TRUE(waitFor([] { return !g_received.empty(); }));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].fileName, "last.png");
    EXPECT_EQ(g_received[0].group, "Custom");
    ASSERT_EQ(g_receivedUpper.size(), 1u);
    EXPECT_EQ(g_receivedUpper[0].fileName, "A.VS");
    EXPECT_EQ(g_receivedUpper[0].ext, "VS");
}

TEST_F(ResourceMonitorTest, QueueKeeps511ChangesAndDispatchHandsOut64AFrame)
{
    constexpr int kFiles = 600;
    for (int i = 0; i < kFiles; ++i)
        write(m_root / "textures" / ("t" + std::to_string(i) + ".png"), "x");
    const std::size_t capacity = m_monitor->getQueueCapacity();
    ASSERT_EQ(capacity, 511u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_monitor->getDroppedCount() < kFiles - capacity && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(m_monitor->getDroppedCount(), kFiles - capacity);
    EXPECT_EQ(m_monitor->getQueuedCount(), capacity);

    m_monitor->dispatchChanges();
    EXPECT_EQ(g_received.size(), ResourceMonitor::MaxDispatchPerFrame);
    EXPECT_EQ(g_received.front().fileName, "t0.png");
    // Those the queue had no room for come from a look at the locations once it has.
    ASSERT_TRUE(waitFor([] { return g_received.size() >= static_cast<std::size_t>(kFiles); }));
    std::set<String> names;
    for (const ResourceChangeEvent& event : g_received)
    {
        EXPECT_EQ(event.type, ResourceChangeType::Added);
        names.insert(event.fileName);
    }
    EXPECT_EQ(names.size(), g_received.size());
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kFiles));
}

// A developer saves a resource amid a burst of more changes than the queue holds while the main
// thread takes none (a level loading): the queue loses the save, and the watcher finds it by a
// look at the locations once the dispatch made room, reporting it once.
TEST_F(ResourceMonitorTest, AResourceSavedInABurstPastTheFullQueueIsReportedOnceTheQueueHasRoom)
{
    write(m_root / "shaders" / "saved.vs", "1");
    ASSERT_TRUE(waitFor([] { return !g_received.empty(); }));
    g_received.clear();

    const std::size_t capacity = m_monitor->getQueueCapacity();
    constexpr std::size_t kAfterTheSave = 20;
    for (std::size_t i = 0; i < capacity; ++i)
        write(m_root / "textures" / ("t" + std::to_string(i) + ".png"), "x");
    write(m_root / "shaders" / "saved.vs", "2", true);
    for (std::size_t i = 0; i < kAfterTheSave; ++i)
        write(m_root / "textures" / ("u" + std::to_string(i) + ".png"), "x");
    // Each new file is one change, its write swallowed as the echo of its add.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_monitor->getDroppedCount() < kAfterTheSave + 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(m_monitor->getDroppedCount(), kAfterTheSave + 1);

    const auto savedReports = [] {
        return std::count_if(g_received.begin(), g_received.end(),
                             [](const ResourceChangeEvent& event) { return event.fileName == "saved.vs"; });
    };
    ASSERT_TRUE(waitFor([&] { return savedReports() != 0 && g_received.size() >= capacity + kAfterTheSave + 1; }));
    const auto saved = std::find_if(g_received.begin(), g_received.end(),
                                    [](const ResourceChangeEvent& event) { return event.fileName == "saved.vs"; });
    EXPECT_EQ(saved->type, ResourceChangeType::Modified);
    EXPECT_EQ(saved->name, reported("shaders/saved.vs"));
    EXPECT_EQ(savedReports(), 1);
    EXPECT_EQ(g_received.size(), capacity + kAfterTheSave + 1);
}

// A developer saves, adds and deletes resources while a burst elsewhere in the tree overflows the
// system's buffer, so that their own reports are lost: the watcher looks at the locations again
// and reports each of them.
TEST_F(ResourceMonitorTest, ChangesWhoseReportsAnOverflowLostAreFoundByALookAtTheLocations)
{
    write(m_root / "shaders" / "saved.vs", "1");
    write(m_root / "textures" / "deleted.png", "1");
    const auto received = [](const char* fileName, std::int32_t type) {
        return std::any_of(g_received.begin(), g_received.end(), [&](const ResourceChangeEvent& event) {
            return event.fileName == fileName && event.type == type;
        });
    };
    ASSERT_TRUE(waitFor([&] {
        return received("saved.vs", ResourceChangeType::Added) && received("deleted.png", ResourceChangeType::Added);
    }));
    g_received.clear();

    std::size_t queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    m_monitor->holdWatchForTesting(true);
    // Each file written is reported twice, added and then written: the buffer overflows before
    // the changes below.
    for (std::size_t i = 0; i <= queued / 2; ++i)
        write(m_root / "engine" / ("burst" + std::to_string(i)), "x");
    write(m_root / "shaders" / "saved.vs", "2", true);
    write(m_root / "shaders" / "added.vs", "1");
    fs::remove(m_root / "textures" / "deleted.png");
    m_monitor->holdWatchForTesting(false);

    ASSERT_TRUE(waitFor([&] {
        return received("saved.vs", ResourceChangeType::Modified) && received("added.vs", ResourceChangeType::Added) &&
               received("deleted.png", ResourceChangeType::Removed);
    }));
    // Named as the watch names it, once.
    std::vector<String> savedNames;
    for (const ResourceChangeEvent& event : g_received)
    {
        if (event.fileName == "saved.vs")
            savedNames.push_back(event.name);
    }
    EXPECT_EQ(savedNames, std::vector<String>{reported("shaders/saved.vs")});
}

TEST_F(ResourceMonitorTest, WatchesTheLocationsOfEveryResourceGroup)
{
    FileSystemArchiveFactory fileSystem;
    ArchiveManager archives;
    archives.addArchiveFactory(&fileSystem);
    ResourceGroupManager groups("game");
    groups.addResourceLocation("", str(m_root / "textures"), "FileSystem", "Models");

    ResourceMonitor monitor;
    monitor.addListener("png", &recordEvent);
    monitor.start(str(m_root / "engine") + "/", nullptr);
    EXPECT_FALSE(monitor.isStarted());
    monitor.start(str(m_root / "engine") + "/", &groups);
    ASSERT_TRUE(monitor.isWatching());
    write(m_root / "textures" / "grass.png", "x");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        monitor.dispatchChanges();
        if (std::any_of(g_received.begin(), g_received.end(), [](const auto& event) { return event.group == "Models"; }))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto models = std::find_if(g_received.begin(), g_received.end(), [](const auto& event) { return event.group == "Models"; });
    ASSERT_NE(models, g_received.end());
    EXPECT_EQ(models->fileName, "grass.png");
    EXPECT_EQ(models->folder, str(m_root / "textures"));
}

TEST(ResourceMonitor, UnwatchableRootLogsAndStaysQuiet)
{
    ResourceMonitor monitor;
    monitor.start("/nonexistent/pelorin/monitor/engine/", ResourceMonitor::WatchedFolders());
    EXPECT_TRUE(monitor.isStarted());
    EXPECT_FALSE(monitor.isWatching());
    monitor.dispatchChanges();
}
}
}
