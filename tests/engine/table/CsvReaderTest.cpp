/*
 * Feeds small tab-separated tables from memory to CsvReader. Load takes the header row from the
 * stream and maps column names to indices; each ReadLine then moves to the next usable row, whose
 * cells the typed getters look up by name. The tests pin down which rows are skipped, how cells
 * convert and what a getter leaves in its output when the column is missing. splitLine, which cuts
 * one line into cells, is also tested by itself.
 */
#include "engine/table/CsvReader.h"

#include "engine/stream/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// A reader loaded with text; the stream stays alive for the rows.
class Table
{
public:
    explicit Table(std::string text)
        : m_text(std::move(text)),
          m_stream(m_text.data(), m_text.size(), false, true)
    {
        m_bLoaded = m_reader.Load(&m_stream);
    }

    bool loaded() const { return m_bLoaded; }
    bool next() { return m_reader.ReadLine(&m_stream); }
    CsvReader& reader() { return m_reader; }

    // A missing column leaves the placeholder in place, so it can be told from a cell that is
    // present but empty.
    std::string cell(const std::string& column)
    {
        std::string value = "<missing>";
        m_reader.GetString(column, value);
        return value;
    }

private:
    // The declaration order matters: the stream is built over the bytes of m_text, so the text
    // must be constructed before it and outlive it.
    std::string m_text;
    MemoryDataStream m_stream;
    CsvReader m_reader;
    bool m_bLoaded = false;
};

TEST(CsvReader, ReadsTypedCellsByColumnName)
{
    Table table("id\tname\tvolume\n3\tclick\t0.5\n");
    ASSERT_TRUE(table.loaded());
    ASSERT_TRUE(table.next());
    std::int32_t id = 0;
    float volume = 0;
    String name;
    EXPECT_TRUE(table.reader().GetInt("id", id));
    EXPECT_TRUE(table.reader().GetFloat("volume", volume));
    EXPECT_TRUE(table.reader().GetString("name", name));
    EXPECT_EQ(id, 3);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_EQ(name, "click");
    // The line break after the last row does not produce another, empty row.
    EXPECT_FALSE(table.next());
}

TEST(CsvReader, EmptyEdgeCellsKeepTheirColumns)
{
    struct Case
    {
        std::string row;
        std::vector<std::string> cells;
    };
    // Spaces and a carriage return at the ends of a line are trimmed, but tabs there are not: "
    // \tx\t " still gives three cells, "", "x" and "".
    const Case cases[] = {
        {"\tx\ty", {"", "x", "y"}},
        {"x\ty\t", {"x", "y", ""}},
        {"x\t\ty", {"x", "", "y"}},
        {"\t\t", {"", "", ""}},
        {"  x\ty\tz \r", {"x", "y", "z"}},
        {" \tx\t ", {"", "x", ""}},
        {"\"q\tr\"\ts", {"\"q", "r\"", "s"}}, // cells are not quoted: a quote is an ordinary character
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        Table table("a\tb\tc\n" + c.row + "\n");
        ASSERT_TRUE(table.next());
        EXPECT_EQ(table.cell("a"), c.cells[0]);
        EXPECT_EQ(table.cell("b"), c.cells[1]);
        EXPECT_EQ(table.cell("c"), c.cells[2]);
    }
}

TEST(CsvReader, SkipsShortRowsAndEmptyLinesAndIgnoresExtraCells)
{
    // With two header cells, the blank lines and "only" (one cell) are passed over, "1\t2\t3"
    // loses its third cell, and "x\ty" counts although no line break ends it.
    Table table("a\tb\r\n\r\nonly\n\n1\t2\t3\r\nx\ty");
    ASSERT_TRUE(table.next());
    EXPECT_EQ(table.cell("a"), "1");
    EXPECT_EQ(table.cell("b"), "2");
    ASSERT_TRUE(table.next());
    EXPECT_EQ(table.cell("b"), "y");
    EXPECT_FALSE(table.next());
}

TEST(CsvReader, ConvertsNumbersAndBooleans)
{
    struct Case
    {
        const char* cell;
        std::int32_t integer;
        bool flag;
    };
    // Integers are read from the leading digits: "7x" gives 7, "true" has none and gives 0, and a
    // number too large for 32 bits gives 0 too. A flag is true only for the cells whose integer is
    // above zero, so "true" reads as false.
    const Case cases[] = {
        {"2", 2, true}, {"1", 1, true}, {"0", 0, false}, {"-1", -1, false},
        {"true", 0, false}, {"7x", 7, true}, {"99999999999", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cell);
        Table table(std::string("v\n") + c.cell + "\n");
        ASSERT_TRUE(table.next());
        std::int32_t integer = 42;
        // Starts as the opposite of the expected flag, so a getter that writes nothing is caught;
        // 42 does the same for the integer.
        bool flag = !c.flag;
        EXPECT_TRUE(table.reader().GetInt("v", integer));
        EXPECT_TRUE(table.reader().GetBool("v", flag));
        EXPECT_EQ(integer, c.integer);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST(CsvReader, AMissingColumnAnswersFalse)
{
    Table table("a\n1\n");
    ASSERT_TRUE(table.next());
    std::int32_t integer = 5;
    float number = 5;
    bool flag = true;
    std::string text = "unchanged";
    EXPECT_EQ(table.reader().GetColumnIndex("b"), -1);
    EXPECT_FALSE(table.reader().GetInt("b", integer));
    EXPECT_FALSE(table.reader().GetFloat("b", number));
    EXPECT_FALSE(table.reader().GetBool("b", flag));
    EXPECT_FALSE(table.reader().GetString("b", text));
    // On a missing column the numeric and boolean getters overwrite the output with zero or false,
    // while GetString leaves it alone. A default set beforehand therefore survives only for
    // strings.
    EXPECT_EQ(integer, 0);
    EXPECT_EQ(number, 0.0f);
    EXPECT_FALSE(flag);
    EXPECT_EQ(text, "unchanged");
}

TEST(CsvReader, IgnoresAByteOrderMark)
{
    // If the three mark bytes stayed in the header, the first column would carry them in its name
    // and a lookup of "id" would fail.
    Table table("\xEF\xBB\xBFid\tname\n7\tboom\n");
    ASSERT_TRUE(table.next());
    EXPECT_EQ(table.reader().GetColumnIndex("id"), 0);
    EXPECT_EQ(table.cell("id"), "7");
}

TEST(CsvReader, ADuplicateColumnNameKeepsTheLaterIndex)
{
    // The second "a" replaces index 0 with 1, so the first column can no longer be reached by
    // name.
    Table table("a\ta\tb\n1\t2\t3\n4\t5\n");
    EXPECT_EQ(table.reader().GetColumnIndex("a"), 1);
    ASSERT_TRUE(table.next());
    EXPECT_EQ(table.cell("a"), "2");
    EXPECT_EQ(table.cell("b"), "3");
    // A row needs a cell for every header cell, so "b" always has one.
    EXPECT_FALSE(table.next());
}

TEST(CsvReader, LoadingAgainForgetsTheFirstTable)
{
    std::string first = "a\tb\n1\t2\n";
    std::string second = "c\n3\n";
    MemoryDataStream firstStream(first.data(), first.size());
    MemoryDataStream secondStream(second.data(), second.size());
    CsvReader reader;
    ASSERT_TRUE(reader.Load(&firstStream));
    ASSERT_TRUE(reader.Load(&secondStream));
    EXPECT_EQ(reader.GetColumnIndex("a"), -1);
    EXPECT_EQ(reader.GetColumnIndex("c"), 0);
    ASSERT_TRUE(reader.ReadLine(&secondStream));
    std::int32_t value = 0;
    EXPECT_TRUE(reader.GetInt("c", value));
    EXPECT_EQ(value, 3);
}

TEST(CsvReader, RefusesANullStreamAndAnEmptyTable)
{
    CsvReader reader;
    EXPECT_FALSE(reader.Load(nullptr));
    // The second line is only a space and a carriage return, which trim to nothing, so no header
    // is found.
    Table empty("\n \r\n");
    EXPECT_FALSE(empty.loaded());
    EXPECT_FALSE(reader.ReadLine(nullptr));
}

TEST(CsvReader, SplitLineGivesOneMoreCellThanSeparators)
{
    struct Case
    {
        std::string line;
        std::vector<std::string> cells;
    };
    // An empty line is the exception to the rule in the test's name and gives no cell. A zero byte
    // ends the line: the explicit length 5 keeps "\0c" in the string, and the split still stops
    // after "b".
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\tb", {"a", "b"}},
        {"a\t", {"a", ""}},
        {"\t", {"", ""}},
        {"\t\ta", {"", "", "a"}},
        {std::string("a\tb\0c", 5), {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // The existing entry shows that splitLine appends to the vector and does not clear it.
        std::vector<std::string> cells = {"kept"};
        CsvReader::splitLine(c.line, '\t', cells);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.cells.begin(), c.cells.end());
        EXPECT_EQ(cells, expected);
    }
}
}
}
