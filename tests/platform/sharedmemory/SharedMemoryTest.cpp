#include "platform/sharedmemory/SharedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

using Platform::SharedMemory;

namespace
{
std::string uniqueName(const char* tag)
{
    return std::string("pelorin_test_") + tag + "_" + std::to_string(::getpid());
}
}

TEST(SharedMemory, CreatedBlockIsSeenThroughAnOpenedOne)
{
    const std::string name = uniqueName("seen");
    SharedMemory created;
    ASSERT_TRUE(created.create(name, 64));
    EXPECT_GE(created.size(), 64u);
    {
        SharedMemory::View view = created.map(16, true);
        ASSERT_TRUE(view);
        std::memcpy(view.data(), "hello", 5);
    }

    SharedMemory opened;
    ASSERT_TRUE(opened.open(name));
    EXPECT_FALSE(opened.isWritable());
    EXPECT_FALSE(opened.map(16, true));
    SharedMemory::View view = opened.map(opened.size(), false);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::memcmp(view.data(), "hello", 5), 0);
}

TEST(SharedMemory, CreatingAnExistingNameOpensItAndGrowsIt)
{
    const std::string name = uniqueName("grow");
    SharedMemory first;
    ASSERT_TRUE(first.create(name, 16));
    SharedMemory second;
    ASSERT_TRUE(second.create(name, 4096));
    EXPECT_GE(first.size(), 4096u);
    EXPECT_FALSE(first.map(first.size() + 1, false));
}

TEST(SharedMemory, NameIsWithdrawnWhenItsCreatorCloses)
{
    const std::string name = uniqueName("gone");
    {
        SharedMemory created;
        ASSERT_TRUE(created.create(name, 16));
    }
    SharedMemory opened;
    EXPECT_FALSE(opened.open(name));
}

TEST(SharedMemory, RefusesBadNames)
{
    const std::string tooLong(SharedMemory::MaxNameLength + 1, 'a');
    const std::string withZero("a\0b", 3);
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                    std::string("/abs"), tooLong, withZero})
    {
        SCOPED_TRACE(name);
        SharedMemory memory;
        EXPECT_FALSE(memory.create(name, 16));
        EXPECT_FALSE(memory.open(name));
    }
    SharedMemory missing;
    EXPECT_FALSE(missing.open(uniqueName("missing")));
}
