/*
 * Checks interned strings: equal texts share one reference-counted pool entry, which goes when its
 * last holder lets go. The pool outlives a single test, so its size is recorded first and later
 * checks are relative to that figure. Most cases follow the count through interning, copying,
 * moving and releasing; the last does so from several threads at once.
 */
#include "engine/util/StringName.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ZEPH
{
TEST(StringName, EmptyTextsGiveTheEmptyName)
{
    struct Case
    {
        const char* text;
        std::size_t length;
    };
    // A null pointer, a zero length or a zero first byte is enough for the empty name: "\0abc"
    // with length 4 is still empty. No entry backs it, hence the count of 0 and the unchanged pool
    // size.
    const Case cases[] = {{nullptr, 0}, {nullptr, 5}, {"", 0}, {"", 1}, {"\0abc", 4}, {"abc", 0}};
    const std::size_t poolSize = StringName::getPoolSize();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const StringName name(c.text, c.length);
        EXPECT_TRUE(name.empty());
        EXPECT_STREQ("", name.c_str());
        EXPECT_TRUE(name.str().empty());
        EXPECT_TRUE(name == String());
        EXPECT_FALSE(name == String("a"));
        EXPECT_EQ(0, name.getRefCount());
    }
    EXPECT_EQ(poolSize, StringName::getPoolSize());
}

TEST(StringName, EqualTextsShareOneEntryUntilTheLastRelease)
{
    const std::size_t poolSize = StringName::getPoolSize();
    StringName first("Entity");
    StringName second(String("Entity"));
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.c_str(), second.c_str());
    EXPECT_EQ(2, first.getRefCount());
    EXPECT_EQ(poolSize + 1, StringName::getPoolSize());
    // The temporary's own entry for "Entities" goes at the end of this statement, so the pool
    // sizes checked below are not disturbed.
    EXPECT_FALSE(first == StringName("Entities"));

    first.release();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(1, second.getRefCount());
    second.release();
    EXPECT_EQ(poolSize, StringName::getPoolSize());

    const StringName again("Entity");
    EXPECT_EQ(1, again.getRefCount());
    EXPECT_TRUE(again == String("Entity"));
    EXPECT_EQ(poolSize + 1, StringName::getPoolSize());
}

TEST(StringName, BytesAfterTheFirstMayBeZero)
{
    const StringName withZero("a\0b", 3);
    const StringName plain("a", 1);
    EXPECT_FALSE(withZero == plain);
    EXPECT_EQ(3u, withZero.str().size());
    EXPECT_TRUE(withZero == String("a\0b", 3));
    EXPECT_FALSE(withZero == String("a"));
}

TEST(StringName, CopyMoveAndAssignment)
{
    const StringName empty;
    const StringName copyOfEmpty(empty);
    EXPECT_TRUE(copyOfEmpty.empty());

    StringName name("MeshPart");
    StringName copy(name);
    EXPECT_TRUE(copy == name);
    EXPECT_EQ(2, name.getRefCount());

    // A move hands over the reference that copy held: the count stays 2 and the source becomes
    // empty.
    StringName moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(moved == name);
    EXPECT_EQ(2, name.getRefCount());

    // Through the alias, both assignments have one object on each side. Text and count must
    // survive: one reference for name, one for moved.
    StringName& self = name;
    name = self;
    name = std::move(self);
    EXPECT_EQ(String("MeshPart"), name.str());
    EXPECT_EQ(2, name.getRefCount());

    StringName assigned("BasePart");
    assigned = name;
    EXPECT_TRUE(assigned == name);
    EXPECT_EQ(3, name.getRefCount());
    assigned = StringName();
    EXPECT_TRUE(assigned.empty());
    EXPECT_EQ(2, name.getRefCount());
}

// Last releases and re-interns of one text race; while a thread holds the name, every intern of
// the text must give that very entry, and the pool must end with no entry left behind.
TEST(StringName, ReleaseRacingReinternLeavesOneEntry)
{
    const std::size_t poolSize = StringName::getPoolSize();
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    // One slot per thread, sized up front: threads write separate elements without a lock, and the
    // slots are read after the joins.
    std::vector<int> mismatches(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&mismatches, t] {
            for (int round = 0; round < kRounds; ++round)
            {
                StringName held("RacingName");
                const StringName again("RacingName");
                StringName copy(again);
                if (!(held == again) || !(copy == held) || !(held == String("RacingName")))
                    ++mismatches[t];
                // The entry outlives this release, as again and copy still refer to it. This
                // thread's last reference goes at the closing brace.
                held.release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(0, mismatches[t]) << "thread " << t;
    EXPECT_EQ(poolSize, StringName::getPoolSize());
    const StringName after("RacingName");
    EXPECT_EQ(1, after.getRefCount());
    EXPECT_EQ(poolSize + 1, StringName::getPoolSize());
}
}
