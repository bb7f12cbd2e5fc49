#include "client/scene/BakeFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace QUADRON
{
// A bake file comes with a downloaded game: deep nesting is refused without exhausting the
// stack, and the records stay untouched.
TEST(BakeFile, DeeplyNestedTextIsRefused)
{
    const std::size_t depth = 200000;
    std::vector<BakeRecord> records(1);
    for (ZEPH::String text : {ZEPH::String(depth, '['), "{\"bake\": " + ZEPH::String(depth, '[')})
    {
        EXPECT_FALSE(readBakeFileText(text, records));
        EXPECT_EQ(records.size(), 1u);
    }
}
}
