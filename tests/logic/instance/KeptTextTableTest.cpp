/*
 * Checks that the byte count a KeptTextTable carries along equals a fresh walk of its entries
 * after each kind of write. A helper builds the table for a map type, hands it to the steps of a
 * case together with a check to call between them, and finally clears it, which must bring the
 * count to zero. The map types differ in where their texts lie: as values, in pairs, in records or
 * in the keys alone.
 */
#include "logic/instance/KeptTextTable.h"

#include "engine/debug/Fnv1aHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

namespace
{
using QUADRON::KeptTextTable;

// A value with a text of its own beside numbers, as an entity's child actor record.
struct Record
{
    ZEPH::String text;
    std::int32_t tick = 0;

    // Found through the type of its argument, so the count can include a record's text without the
    // table knowing the record.
    friend std::size_t textLength(const Record& record) { return record.text.size(); }
};

// The count each writer keeps is what a walk of the entries finds, after every write.
template <typename Map, typename Steps>
void expectCountFollowsWrites(Steps steps)
{
    KeptTextTable<Map> table;
    // The count carries over from write to write, so an error in an unchecked step still shows at
    // the next check.
    steps(table, [&table](const char* step) {
        EXPECT_EQ(table.bytes(), QUADRON::heldTextBytes(table.entries())) << step;
    });
    table.clear();
    EXPECT_EQ(table.bytes(), 0u);
}
}

TEST(KeptTextTable, ItsCountIsWhatAWalkOfItsEntriesFindsAfterEveryWrite)
{
    expectCountFollowsWrites<std::map<ZEPH::String, ZEPH::String>>([](auto& table, auto check) {
        table.insert_or_assign(ZEPH::String("walk"), ZEPH::String("run"));
        check("a new entry");
        table.insert_or_assign(ZEPH::String("walk"), ZEPH::String("a much longer action"));
        check("a longer value under the same key");
        table.insert_or_assign(ZEPH::String("walk"), ZEPH::String());
        check("an empty value");
        table = std::map<ZEPH::String, ZEPH::String>{{"idle", "stand"}, {"jump", "leap"}};
        check("a whole table");
        EXPECT_EQ(table.erase(ZEPH::String("idle")), 1u);
        // The key is already gone: nothing is erased, and nothing may be taken off the count a
        // second time.
        EXPECT_EQ(table.erase(ZEPH::String("idle")), 0u);
        check("an erased key, then an absent one");
        table.erase(table.begin());
        check("an erased entry");
        EXPECT_TRUE(table.empty());
    });
    using Mapping = std::unordered_map<ZEPH::String, std::pair<ZEPH::String, bool>, ZEPH::Fnv1aHash, std::equal_to<>>;
    expectCountFollowsWrites<Mapping>([](auto& table, auto check) {
        table.insert_or_assign(ZEPH::String("walk"), std::make_pair(ZEPH::String("ride"), true));
        table.insert_or_assign(ZEPH::String("swim"), std::make_pair(ZEPH::String("paddle"), false));
        check("texts in pairs");
        table.insert_or_assign(ZEPH::String("swim"), std::make_pair(ZEPH::String("dive"), false));
        check("a pair replaced");
    });
    expectCountFollowsWrites<std::map<ZEPH::String, Record>>([](auto& table, auto check) {
        table.insert_or_assign(ZEPH::String("hand"), Record{"wave", 1});
        table.edit(ZEPH::String("hand"), Record{}, [](Record& record) { record.text = "a longer wave"; });
        check("an edited text");
        // The key is absent, so the initial record goes in first and the edit then runs on it:
        // tick 2 becomes 3.
        table.edit(ZEPH::String("back"), Record{"flap", 2}, [](Record& record) { ++record.tick; });
        check("an edit that adds its initial value");
        EXPECT_EQ(table.at("back").tick, 3);
    });
    expectCountFollowsWrites<std::unordered_map<ZEPH::String, float, ZEPH::Fnv1aHash, std::equal_to<>>>([](auto& table, auto check) {
        // An absent key starts at 1 and the returned reference then sets 2. Below, the key is
        // found, so the initial 5 is ignored.
        table.numberAt(ZEPH::String("walk"), 1.0f) = 2.0f;
        check("a number added");
        EXPECT_EQ(table.numberAt(ZEPH::String("walk"), 5.0f), 2.0f);
        check("a number found");
    });
}
