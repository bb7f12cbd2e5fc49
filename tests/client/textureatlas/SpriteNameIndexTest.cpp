/*
 * Checks the map from sprite names to positions, above all its two-step insertion: probe() looks a
 * name up and remembers where it would go, and insert() uses that result without a second search.
 * The tests cover growth from empty, probes made outdated by a change in between, and the
 * subscript operator, which adds or overwrites in one step.
 */
#include "client/textureatlas/SpriteNameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
ZEPH::String nameOf(int i) { return ZEPH::String(("sprite" + std::to_string(i) + ".png").c_str()); }
}

// Enough names, short and long, to grow the slots several times from empty.
TEST(SpriteNameIndex, FindsEveryNameAcrossGrowthAndRefusesOthers)
{
    QUADRON::SpriteNameIndex index;
    EXPECT_EQ(index.find("none"), -1);
    std::vector<ZEPH::String> names;
    // Every third name gets 40 more characters, so that names of very different lengths share the
    // table.
    for (int i = 0; i < 3000; ++i)
        names.push_back(i % 3 == 0 ? nameOf(i) + ZEPH::String(40, 'x') : nameOf(i));
    for (int i = 0; i < 3000; ++i)
    {
        // A new name must not be reported as held, even while the table grows between insertions.
        const QUADRON::SpriteNameIndex::Probe probe = index.probe(names[std::size_t(i)]);
        ASSERT_FALSE(probe.held) << i;
        index.insert(probe, names[std::size_t(i)], i);
    }
    EXPECT_EQ(index.size(), 3000u);
    for (int i = 0; i < 3000; ++i)
        EXPECT_EQ(index.find(names[std::size_t(i)]), i) << i;
    EXPECT_EQ(index.find(""), -1);
    // Near misses of a held name: one character short, then one blank too long. A match on a
    // prefix would wrongly find them.
    EXPECT_EQ(index.find("sprite1.pn"), -1);
    EXPECT_EQ(index.find("sprite1.png "), -1);
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.find(names[1]), -1);
}

// A probe goes stale when anything moves or takes its slot after it; its insert must still land
// the name once and keep every other name found.
TEST(SpriteNameIndex, AStaleProbeStillInsertsCorrectly)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change)(QUADRON::SpriteNameIndex&);
        std::int32_t otherPosition; // of "other", or -1 when the change leaves none
    };
    // In the last case the change adds "late" itself, so the insert has to overwrite 3 with 9 and
    // add no second entry.
    const Case cases[] = {
        {"another insert", [](QUADRON::SpriteNameIndex& index) { index["other"] = 7; }, 7},
        {"growth", [](QUADRON::SpriteNameIndex& index) { index.reserve(5000); index["other"] = 7; }, 7},
        {"clear and refill",
         [](QUADRON::SpriteNameIndex& index) {
             index.clear();
             for (int i = 0; i < 5; ++i)
                 index[nameOf(100 + i)] = i;
             index["other"] = 7;
         },
         7},
        {"the same name", [](QUADRON::SpriteNameIndex& index) { index["late"] = 3; }, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QUADRON::SpriteNameIndex index;
        for (int i = 0; i < 5; ++i)
            index[nameOf(i)] = i;
        const QUADRON::SpriteNameIndex::Probe probe = index.probe("late");
        ASSERT_FALSE(probe.held);
        c.change(index);
        // Taken after the change, so that only the insert is measured. After clear and refill it
        // is 6, five names and "other", and must become 7.
        const std::size_t before = index.size();
        index.insert(probe, "late", 9);
        EXPECT_EQ(index.find("late"), 9);
        EXPECT_EQ(index.size(), c.otherPosition < 0 ? before : before + 1);
        EXPECT_EQ(index.find("other"), c.otherPosition);
    }
}

TEST(SpriteNameIndex, SubscriptAddsANewNameAtZeroAndSetsAHeldOne)
{
    QUADRON::SpriteNameIndex index;
    // Merely reading through the subscript adds the name, so the size of 2 below includes it.
    EXPECT_EQ(index["a.png"], 0);
    index["a.png"] = 4;
    index["b.png"] = 5;
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index.find("a.png"), 4);
    // Probing a held name gives its position directly, with no need for find().
    const QUADRON::SpriteNameIndex::Probe held = index.probe("b.png");
    EXPECT_TRUE(held.held);
    EXPECT_EQ(held.position, 5);
}
