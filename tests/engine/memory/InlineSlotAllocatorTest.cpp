/*
 * Checks a vector allocator that places a short list in slots its owner provides and a longer one
 * in a block of the engine allocator. The taken flag in the slots records whether a list occupies
 * them, and they must outlive the list that points to them.
 */
#include "engine/memory/InlineSlotAllocator.h"
#include "engine/memory/MallocBinned.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZEPH
{
namespace
{
using Slots = InlineSlots<int, 4>;
using List = std::vector<int, InlineSlotAllocator<int, 4>>;

bool inSlots(const List& list, const Slots& slots)
{
    return static_cast<const void*>(list.data()) == static_cast<const void*>(slots.bytes);
}

bool isEngineBlock(const void* pointer)
{
    std::uint64_t blockSize = 0;
    return createGlobalMalloc()->BlockSizeOf(const_cast<void*>(pointer), blockSize);
}

TEST(InlineSlotAllocator, AShortListLivesInTheSlotsAndALongerOneInAnEngineBlock)
{
    Slots slots;
    {
        List list{List::allocator_type(&slots)};
        // A vector gets its new buffer before it frees the old one. Reserving all four places at
        // once avoids growing while the slots are already taken.
        list.reserve(4);
        for (int i = 0; i < 4; ++i)
            list.push_back(i);
        EXPECT_TRUE(inSlots(list, slots));
        EXPECT_TRUE(slots.taken);

        // The fifth element exceeds the four slots, so the list moves out and frees them.
        list.push_back(4);
        EXPECT_FALSE(inSlots(list, slots));
        EXPECT_TRUE(isEngineBlock(list.data()));
        EXPECT_FALSE(slots.taken);
        EXPECT_EQ(list, (List{0, 1, 2, 3, 4}));

        // Shrunk back, it takes the free slots again.
        list.resize(2);
        list.shrink_to_fit();
        EXPECT_TRUE(inSlots(list, slots));
        EXPECT_EQ(list, (List{0, 1}));
    }
    EXPECT_FALSE(slots.taken);
}

TEST(InlineSlotAllocator, CopiesAndListsWithoutSlotsNeverUseAnOwnersSlots)
{
    Slots slots;
    List list{List::allocator_type(&slots)};
    list.assign({1, 2});
    ASSERT_TRUE(inSlots(list, slots));

    const List copy = list;
    EXPECT_FALSE(inSlots(copy, slots));
    EXPECT_EQ(copy, list);
    EXPECT_TRUE(slots.taken);

    List plain;
    plain.push_back(7);
    EXPECT_TRUE(isEngineBlock(plain.data()));
    // Unequal allocators tell a container that it cannot free the other's memory.
    EXPECT_FALSE(List::allocator_type(&slots) == List::allocator_type());
}
}
}
