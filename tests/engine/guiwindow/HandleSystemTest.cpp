#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowType.h"
#include "engine/guiwindow/HandleSystem.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZEPH;

// The table lives as long as the process and filling every slot changes the chain a later first
// window would meet: the case runs in a fresh process, so that it makes the process's first window
// in any order or repetition of the cases.
namespace
{
void fromTheFirstWindowToEverySlotTaken()
{
    SCOPED_TRACE("the first window takes slot zero, and a freed slot comes back with the next generation");
    auto* first = new GUIWindow(GUIWindowTypes::DefaultWindow, "first");
    EXPECT_EQ(first->getId(), 1);
    const std::uint32_t oldHandle = first->GetHandle();
    EXPECT_EQ(oldHandle, 0u);
    EXPECT_EQ(HandleSystem::resolve(oldHandle), first);
    auto* second = new GUIWindow(GUIWindowTypes::DefaultWindow, "second");
    EXPECT_EQ(second->GetHandle(), 1u);

    delete first;
    EXPECT_EQ(HandleSystem::resolve(oldHandle), nullptr);
    auto* third = new GUIWindow(GUIWindowTypes::DefaultWindow, "third");
    EXPECT_EQ(third->GetHandle(), 1u << 16 | 0u);
    EXPECT_EQ(third->getId(), 3);
    EXPECT_EQ(HandleSystem::resolve(third->GetHandle()), third);
    EXPECT_EQ(HandleSystem::resolve(oldHandle), nullptr);
    delete second;
    // The chain runs on past slots freed out of order.
    auto* fourth = new GUIWindow(GUIWindowTypes::DefaultWindow, "fourth");
    auto* fifth = new GUIWindow(GUIWindowTypes::DefaultWindow, "fifth");
    EXPECT_EQ(fourth->GetHandle(), 1u << 16 | 1u);
    EXPECT_EQ(fifth->GetHandle(), 2u);
    EXPECT_EQ(HandleSystem::resolve(HandleSystem::InvalidHandle), nullptr);
    delete third;
    delete fourth;
    delete fifth;

    SCOPED_TRACE("with every slot taken a new window lives without a handle");
    std::vector<GUIWindow*> alive;
    for (std::uint32_t i = 0; i < HandleSystem::SlotCount - 1; ++i)
        alive.push_back(new GUIWindow(GUIWindowTypes::DefaultWindow, ""));
    auto* extra = new GUIWindow(GUIWindowTypes::DefaultWindow, "extra");
    EXPECT_EQ(extra->GetHandle(), HandleSystem::InvalidHandle);
    EXPECT_EQ(HandleSystem::resolve(extra->GetHandle()), nullptr);
    delete extra;

    // Releasing the handleless window freed nothing; a real release makes room again.
    const std::uint32_t freed = alive.back()->GetHandle();
    delete alive.back();
    alive.pop_back();
    auto* again = new GUIWindow(GUIWindowTypes::DefaultWindow, "again");
    EXPECT_EQ(again->GetHandle() & 0xFFFFu, freed & 0xFFFFu);
    EXPECT_EQ(HandleSystem::resolve(again->GetHandle()), again);
    alive.push_back(again);
    for (GUIWindow* each : alive)
        delete each;
}
}

TEST(HandleSystem, FromTheFirstWindowToEverySlotTaken)
{
    EXPECT_IN_FRESH_PROCESS(fromTheFirstWindowToEverySlotTaken());
}

// A script keeps a window's handle while windows are made and destroyed one at a time, each taking
// the slot the last freed: the slot retires before its generation wraps, so the kept handle never
// finds a later window.
TEST(HandleSystem, AKeptHandleNeverFindsALaterWindowOfItsReusedSlot)
{
    auto* window = new GUIWindow(GUIWindowTypes::DefaultWindow, "reused");
    const std::uint32_t kept = HandleSystem::alloc(window);
    std::uint32_t handle = kept;
    for (std::uint32_t made = 0; made <= 0xFFFFu && (handle & 0xFFFFu) == (kept & 0xFFFFu); ++made)
    {
        HandleSystem::release(handle);
        handle = HandleSystem::alloc(window);
        ASSERT_NE(handle, kept);
    }
    EXPECT_NE(handle & 0xFFFFu, kept & 0xFFFFu) << "the spent slot retired";
    EXPECT_EQ(HandleSystem::resolve(kept), nullptr);
    EXPECT_EQ(HandleSystem::resolve(handle), window);
    HandleSystem::release(handle);
    delete window;
}

// A stale handle's release (the window gone and its slot taken by another since) is refused with
// an error: the newer window keeps its handle and its slot is not chained a second time.
TEST(HandleSystem, AStaleReleaseIsLoggedAndFreesNothing)
{
    LogCapture::install();
    auto* gone = new GUIWindow(GUIWindowTypes::DefaultWindow, "gone");
    const std::uint32_t stale = gone->GetHandle();
    delete gone;
    auto* newer = new GUIWindow(GUIWindowTypes::DefaultWindow, "newer");
    ASSERT_EQ(newer->GetHandle() & 0xFFFFu, stale & 0xFFFFu);
    HandleSystem::release(stale);
    EXPECT_EQ(LogCapture::countContaining("release of a stale window handle"), 1u);
    EXPECT_EQ(HandleSystem::resolve(newer->GetHandle()), newer);
    auto* later = new GUIWindow(GUIWindowTypes::DefaultWindow, "later");
    EXPECT_NE(later->GetHandle() & 0xFFFFu, newer->GetHandle() & 0xFFFFu) << "the slot is still taken";
    EXPECT_EQ(HandleSystem::resolve(newer->GetHandle()), newer);
    delete later;
    delete newer;
}
