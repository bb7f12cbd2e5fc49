/*
 * Checks how language text turns into table entries: single lines first, then a whole text read
 * over a table that already has content. The reader adds to the table it is given, so both the
 * lines' order and the earlier entries matter.
 */
#include "client/util/LanguageFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A null key also means the text is unused.
struct LineCase
{
    const char* line;
    const char* key; // null: the line gives no entry
    const char* text;
};
}

TEST(LanguageFile, EachLineGivesOneEntryOrNone)
{
    // Blanks go from the start and end of a line but stay around the separator, hence "key " and "
    // text". Several "=" after the key count as one separator, while later ones belong to the
    // text. A break is written as two backslashes and an n; with a single backslash the characters
    // stay as they are.
    const LineCase cases[] = {
        {"gui.back=Back", "gui.back", "Back"},
        {"  key = text \t\r", "key ", " text"},
        {"a=b=c", "a", "b=c"},
        {"a==b", "a", "b"},
        {"a=b==c=", "a", "b==c="},
        {"key=", nullptr, nullptr},
        {"key===", nullptr, nullptr},
        {"=text", nullptr, nullptr},
        {"no separator", nullptr, nullptr},
        {"#comment=text", nullptr, nullptr},
        {"@meta=text", nullptr, nullptr},
        {"   #indented=comment", nullptr, nullptr},
        {"two=line\\\\nbreak", "two", "line\nbreak"},
        {"one=single\\nslash", "one", "single\\nslash"},
        {"\xEF\xBB\xBF" "first=with mark", "\xEF\xBB\xBF" "first", "with mark"},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        QUADRON::LanguageTable table;
        QUADRON::readLanguageText(c.line, table);
        if (c.key == nullptr)
        {
            EXPECT_TRUE(table.empty());
            continue;
        }
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table.begin()->first, c.key);
        EXPECT_EQ(table.begin()->second, c.text);
    }
}

TEST(LanguageFile, ReadsEveryLineOfAFileAndLaterEntriesWin)
{
    QUADRON::LanguageTable table;
    table["kept"] = "old";
    // Long enough to show that a line is not cut at 64 KiB.
    const std::string longText(70000, 'x');
    QUADRON::readLanguageText("a=1\r\n\r\n# note\nb=2\na=3\nlong=" + longText + "\nlast=no line feed", table);
    EXPECT_EQ(table.at("a"), "3");
    EXPECT_EQ(table.at("b"), "2");
    EXPECT_EQ(table.at("kept"), "old");
    EXPECT_EQ(table.at("long").size(), longText.size());
    EXPECT_EQ(table.at("last"), "no line feed");
}
