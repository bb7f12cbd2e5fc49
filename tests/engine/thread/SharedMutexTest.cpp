/*
 * Checks that a waiting writer keeps later readers out of a SharedMutex, and that one
 * unlock_shared too many throws without harming the lock. For the first, the main thread holds a
 * share while a writer and then a reader line up. The order in which they get in is recorded once
 * the share is released.
 */
#include "engine/thread/SharedMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
// Polls every millisecond with no time limit, so it suits only conditions that are sure to come.
void spinUntil(const std::function<bool()>& done)
{
    while (!done())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(SharedMutex, ReaderWaitsBehindAWaitingWriter)
{
    SharedMutex lock;
    // Guards the record separately, so that it does not depend on the lock under test.
    std::mutex orderGuard;
    std::vector<std::string> order;
    auto note = [&](const char* what) {
        std::lock_guard<std::mutex> guard(orderGuard);
        order.emplace_back(what);
    };

    lock.lock_shared();
    std::thread writer([&] {
        std::unique_lock<SharedMutex> exclusive(lock);
        note("writer");
    });
    // The writer must be seen waiting before the reader starts; a reader that came first could
    // rightly share the lock.
    spinUntil([&] { return lock.waitingWriters() == 1; });
    std::atomic<bool> readerStarted{false};
    std::thread reader([&] {
        readerStarted = true;
        std::shared_lock<SharedMutex> shared(lock);
        note("reader");
    });
    spinUntil([&] { return readerStarted.load(); });
    // The late reader has had its chance to overtake the writer; it must not.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        // Neither may be in yet: the main thread's share holds back the writer, and the waiting
        // writer holds back the reader.
        std::lock_guard<std::mutex> guard(orderGuard);
        EXPECT_TRUE(order.empty());
    }
    lock.unlock_shared();
    writer.join();
    reader.join();
    EXPECT_EQ(order, (std::vector<std::string>{"writer", "reader"}));
}

TEST(SharedMutex, SharedUnlockWithoutOwnerThrowsTheLogicError)
{
    SharedMutex lock;
    lock.lock_shared();
    lock.unlock_shared();
    try
    {
        // The only share has been given back already, so there is none left to release.
        lock.unlock_shared();
        FAIL() << "no error";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "unlock_shared() is called more number of shared_lock");
    }
    // The lock still works afterwards.
    std::unique_lock<SharedMutex> exclusive(lock);
    EXPECT_TRUE(exclusive.owns_lock());
}
}
}
