// The list the effect manager keeps a frame's small and frame renderables in: read in key order,
// equal keys in the order added, as the tree it replaced read them.
#include "engine/effect/EffectKeySortedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZEPH
{
namespace
{
using List = EffectKeySortedList<int, char>;

std::vector<char> valuesOf(const List& list)
{
    std::vector<char> values;
    for (const auto& [key, value] : list)
        values.push_back(value);
    return values;
}
}

TEST(EffectKeySortedList, ReadsByKeyWithEqualKeysInTheOrderAdded)
{
    List list;
    for (const auto& [key, value] : {std::pair{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}, {3, 'f'}})
        list.add(key, value);
    EXPECT_EQ(valuesOf(list), (std::vector<char>{'b', 'e', 'd', 'a', 'c', 'f'}));
    // Added after a read, in order and out of it.
    list.add(3, 'g');
    list.add(0, 'h');
    EXPECT_EQ(valuesOf(list), (std::vector<char>{'h', 'b', 'e', 'd', 'a', 'c', 'f', 'g'}));
    EXPECT_EQ(list.size(), 8u);
}

TEST(EffectKeySortedList, ErasesInKeyOrderKeepingTheOrderOfWhatStays)
{
    List list;
    for (const auto& [key, value] : {std::pair{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}})
        list.add(key, value);
    std::vector<char> asked;
    const std::size_t erased = list.eraseIf([&asked](const List::Entry& entry) {
        asked.push_back(entry.second);
        return entry.second == 'b' || entry.second == 'c';
    });
    EXPECT_EQ(erased, 2u);
    EXPECT_EQ(asked, (std::vector<char>{'b', 'd', 'a', 'c'}));
    EXPECT_EQ(valuesOf(list), (std::vector<char>{'d', 'a'}));
    list.clear();
    EXPECT_TRUE(list.empty());
    list.add(5, 'x');
    EXPECT_EQ(valuesOf(list), std::vector<char>{'x'});
}
}
