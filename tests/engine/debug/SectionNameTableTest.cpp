/*
 * Fills small name tables past a limit, once by number of names and once by total bytes, and
 * checks what intern returns and what is logged. The loop passes temporary strings, so the table
 * has to keep its own copy of a name it accepts.
 */
#include "engine/debug/SectionNameTable.h"

#include "tests/engine/log/MessageRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ZEPH::SectionNameTable;

// A script's loop of new section names stops growing the table at either bound; the names kept
// stay found, and the first name refused is logged, once.
TEST(SectionNameTable, NewNamesPastEitherBoundShareOneLoggedOnce)
{
    struct Case
    {
        const char* bound;
        std::size_t maxNames;
        std::size_t maxBytes;
        std::size_t kept;
    };
    // Each name has 14 characters. Two take 28 of the 30 bytes and a third would not fit, so the
    // second case keeps 2.
    for (const Case& c : {Case{"names", 3, 1000, 3}, Case{"bytes", 100, 30, 2}})
    {
        SCOPED_TRACE(c.bound);
        // The recorder must be in place before the first name is refused, or it misses the one
        // message.
        ZEPH::MessageRecorder recorder;
        SectionNameTable table(c.maxNames, c.maxBytes);
        std::vector<const char*> interned;
        for (int i = 0; i < 10; ++i)
            interned.push_back(table.intern("section_name_" + std::to_string(i)));
        EXPECT_EQ(table.size(), c.kept);
        for (std::size_t i = 0; i < interned.size(); ++i)
        {
            if (i < c.kept)
            {
                EXPECT_EQ(interned[i], "section_name_" + std::to_string(i));
            }
            else
            {
                // This compares addresses, not text: refused names all get the same shared
                // pointer.
                EXPECT_EQ(interned[i], static_cast<const char*>(SectionNameTable::OverflowName));
            }
        }
        // A full table still finds the names it has and returns the same pointer as before.
        EXPECT_EQ(table.intern("section_name_0"), interned[0]);
        const std::vector<Platform::LogMessage> messages = recorder.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find("section_name_" + std::to_string(c.kept)), std::string::npos);
    }
}
}
