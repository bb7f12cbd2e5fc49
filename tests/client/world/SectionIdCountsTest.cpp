/*
 * Compares the block id counts of SectionIdCounts with those of a plain loop over each block.
 * Sections are filled with chosen patterns, counted both ways into maps from id to count, and the
 * maps must be equal. The patterns aim at runs of equal triples, a triple being two neighbouring
 * twelve-bit ids packed in three bytes: where a run breaks, how long it is, and whether several
 * sections add up.
 */
#include "client/world/SectionIdCounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using QUADRON::SectionData;
using QUADRON::SectionIdCounts;
using Counts = std::map<int, std::int64_t>;

// An id enters the map only when a block holds it, so no entry is ever zero. countedCounts has to
// follow the same rule for the maps to compare equal.
Counts plainCounts(const std::vector<std::unique_ptr<SectionData>>& sections)
{
    Counts counts;
    for (const auto& section : sections)
        for (int block = 0; block < SectionData::kBlocks; ++block)
            ++counts[section->getId(block)];
    return counts;
}

Counts countedCounts(const std::vector<std::unique_ptr<SectionData>>& sections)
{
    const auto counter = std::make_unique<SectionIdCounts>();
    for (const auto& section : sections)
        counter->addSection(*section);
    Counts counts;
    // Walks the whole id range, so a count booked under an id that is in no block shows up as an
    // extra entry. Zero counts are skipped because plainCounts has none.
    for (std::size_t id = 0; id < SectionIdCounts::IdCount; ++id)
        if (const std::int64_t count = counter->count(id); count != 0)
            counts[static_cast<int>(id)] = count;
    return counts;
}

std::unique_ptr<SectionData> filledSection(int id)
{
    auto section = std::make_unique<SectionData>();
    for (int block = 0; block < SectionData::kBlocks; ++block)
        section->setId(block, id);
    return section;
}

// Sections of 0x123 where the triples [first, last] hold ids that differ from it in one byte
// only, each byte of the triple in turn: first byte, middle byte through the even id's low
// nibble or the odd id's high nibble, last byte. The triples taken are the section's first and
// last, those on both sides of a row of sixteen ids, of a stretch of sixteen triples and of the
// last such stretch.
TEST(SectionIdCounts, RunsBrokenInEachByteOfATripleAnywhereInTheSectionMatchAPlainCount)
{
    constexpr int Base = 0x123;
    struct Break
    {
        const char* byte;
        int evenId;
        int oddId;
    };
    // The ids not named by a row keep the base value, so one byte differs at a time: 0x923 against
    // 0x123 changes the top digit of the even id, which lies in the first byte. The last row
    // changes all three bytes together.
    const Break breaks[] = {
        {"first byte", 0x923, Base}, {"middle byte, even id", 0x124, Base},
        {"middle byte, odd id", Base, 0x523}, {"last byte", Base, 0x124},
        {"every byte", 0xFFF, 0x000},
    };
    struct Span
    {
        int first;
        int last;
    };
    // Triple 7 holds ids 14 and 15 and triple 8 starts the next row at id 16. Triple 48 = 3 * 16
    // starts a stretch, and 2032 = 127 * 16 starts the last one. The longer spans cross such
    // borders or leave only one end of the section unbroken.
    const Span spans[] = {{0, 0},       {1, 1},       {7, 7},       {8, 8},       {15, 15},     {16, 16},
                          {17, 17},     {47, 48},     {2031, 2031}, {2032, 2032}, {2046, 2046}, {2047, 2047},
                          {2040, 2047}, {0, 2046},    {1, 2047},    {5, 40},      {15, 16}};
    for (const Break& change : breaks)
        for (const Span& span : spans)
        {
            SCOPED_TRACE(std::string(change.byte) + ", triples " + std::to_string(span.first) + ".." +
                         std::to_string(span.last));
            std::vector<std::unique_ptr<SectionData>> sections;
            sections.push_back(filledSection(Base));
            for (int triple = span.first; triple <= span.last; ++triple)
            {
                // Triple t covers blocks 2t and 2t + 1, so the last one, 2047, covers 4094 and
                // 4095.
                sections[0]->setId(2 * triple, change.evenId);
                sections[0]->setId(2 * triple + 1, change.oddId);
            }
            EXPECT_EQ(countedCounts(sections), plainCounts(sections));
        }
}

// Sections that end a run at every triple, at none, or in patterns of their own; several added
// to one counter sum.
TEST(SectionIdCounts, SectionsOfEveryShapeAddUpToAPlainCount)
{
    // fill is a plain function pointer, so the lambdas may capture nothing, and the random source
    // is passed in.
    struct Case
    {
        const char* name;
        void (*fill)(SectionData& section, std::mt19937& random);
    };
    const Case cases[] = {
        {"air", [](SectionData&, std::mt19937&) {}},
        {"one id of all twelve bits",
         [](SectionData& s, std::mt19937&) {
             for (int b = 0; b < SectionData::kBlocks; ++b)
                 s.setId(b, 0xFFF);
         }},
        {"every id once",
         [](SectionData& s, std::mt19937&) {
             for (int b = 0; b < SectionData::kBlocks; ++b)
                 s.setId(b, b);
         }},
        {"two ids alternating within each triple",
         [](SectionData& s, std::mt19937&) {
             // The two ids of a triple differ, yet each triple equals the one before it, so the
             // section is a single run.
             for (int b = 0; b < SectionData::kBlocks; ++b)
                 s.setId(b, b % 2 == 0 ? 7 : 0x800);
         }},
        {"two triples alternating",
         [](SectionData& s, std::mt19937&) {
             // Blocks 0 and 1 get id 1, blocks 2 and 3 get id 2, and so on: the ids within a
             // triple agree but each triple ends the run before it.
             for (int b = 0; b < SectionData::kBlocks; ++b)
                 s.setId(b, b / 2 % 2 == 0 ? 1 : 2);
         }},
        {"only the last id differs",
         [](SectionData& s, std::mt19937&) {
             // The difference sits in the second half of the last triple, where a loop that stops
             // early or books its final run wrongly would miss it.
             for (int b = 0; b < SectionData::kBlocks; ++b)
                 s.setId(b, b == SectionData::kBlocks - 1 ? 0x456 : 1);
         }},
        {"stone with one ore in a hundred",
         [](SectionData& s, std::mt19937& random) {
             // The ore ids run from 10 to 40.
             for (int b = 0; b < SectionData::kBlocks; ++b)
                 s.setId(b, random() % 100 == 0 ? 10 + static_cast<int>(random() % 31) : 1);
         }},
        {"random ids",
         [](SectionData& s, std::mt19937& random) {
             for (int b = 0; b < SectionData::kBlocks; ++b)
                 s.setId(b, static_cast<int>(random() % 4096));
         }},
        {"runs of random lengths",
         [](SectionData& s, std::mt19937& random) {
             int id = 0;
             for (int b = 0; b < SectionData::kBlocks; ++b)
             {
                 // One block in nine on average draws a new id from 0 to 4. The draw may repeat
                 // the current id, so a run can also go on.
                 if (random() % 9 == 0)
                     id = static_cast<int>(random() % 5);
                 s.setId(b, id);
             }
         }},
    };
    // A fixed seed gives the same sections on each run. The cases share the generator in order, so
    // a new random case in the middle changes the ones after it.
    std::mt19937 random(242);
    std::vector<std::unique_ptr<SectionData>> all;
    for (const Case& shape : cases)
    {
        SCOPED_TRACE(shape.name);
        std::vector<std::unique_ptr<SectionData>> one;
        one.push_back(std::make_unique<SectionData>());
        shape.fill(*one[0], random);
        EXPECT_EQ(countedCounts(one), plainCounts(one));
        // Kept after its own check, so that the last comparison adds all nine sections to one
        // counter.
        all.push_back(std::move(one[0]));
    }
    EXPECT_EQ(countedCounts(all), plainCounts(all));
}

TEST(SectionIdCounts, ClearForgetsWhatWasCounted)
{
    const auto counter = std::make_unique<SectionIdCounts>();
    // The section is a temporary that is gone after this line, so the counter can rely only on
    // what it has already summed.
    counter->addSection(*filledSection(1));
    counter->clear();
    counter->addSection(*filledSection(2));
    EXPECT_EQ(counter->count(1), 0);
    EXPECT_EQ(counter->count(2), SectionData::kBlocks);
}
}
