/*
 * Writes tables with CsvWriter into a temporary folder and checks them as raw bytes, through
 * CsvReader, or both. A writer is given its path and column names, then goes through open,
 * writeRow for each row, and close. Rows are passed as name and value pairs, and the column list
 * alone decides the order of cells in the file. The target file changes only when the table is
 * finished, so an older table remains readable until then.
 */
#include "engine/table/CsvWriter.h"

#include "engine/stream/MemoryDataStream.h"
#include "engine/table/CsvReader.h"
#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ZEPH
{
namespace
{
TEST(CsvWriter, WritesTheHeaderAndRowsInColumnOrder)
{
    StreamTempFolder folder;
    const std::string path = (folder.path() / "UrlConfig.csv").string();
    {
        CsvWriter writer(path, {"ImageUrl", "ImageName"});
        ASSERT_TRUE(writer.open());
        EXPECT_TRUE(writer.writeRow({{"ImageName", "a.png"}}));
        // The pairs come in the opposite order to the columns and are still written in column
        // order. A name that is not a column is dropped without failing the row.
        EXPECT_TRUE(writer.writeRow({{"ImageName", "b.png"}, {"ImageUrl", "http://x/b"}, {"Other", "ignored"}}));
        EXPECT_TRUE(writer.close());
    }
    const std::string text = folder.read("UrlConfig.csv");
    EXPECT_EQ(text, "ImageUrl\tImageName\r\n\ta.png\r\nhttp://x/b\tb.png\r\n");

    // The reader sees the empty first cell in its own column.
    std::string copy = text;
    MemoryDataStream stream(copy.data(), copy.size());
    CsvReader reader;
    ASSERT_TRUE(reader.Load(&stream));
    ASSERT_TRUE(reader.ReadLine(&stream));
    // Starts as "x" so that the empty string expected below must come from the reader.
    std::string url = "x", name;
    EXPECT_TRUE(reader.GetString("ImageUrl", url));
    EXPECT_TRUE(reader.GetString("ImageName", name));
    EXPECT_EQ(url, "");
    EXPECT_EQ(name, "a.png");
}

// Every row as the reader hands it out.
std::vector<std::vector<std::string>> readRows(std::string text, const std::vector<std::string>& columns)
{
    MemoryDataStream stream(text.data(), text.size());
    CsvReader reader;
    std::vector<std::vector<std::string>> rows;
    if (!reader.Load(&stream))
        return rows;
    while (reader.ReadLine(&stream))
    {
        std::vector<std::string>& row = rows.emplace_back();
        // A column the reader does not know leaves an empty string, so each row has one entry per
        // requested column.
        for (const std::string& column : columns)
            reader.GetString(column, row.emplace_back());
    }
    return rows;
}

TEST(CsvWriter, EveryRowTheReaderGivesIsWrittenAndReadsBackTheSame)
{
    const std::vector<std::string> columns{"ImageUrl", "ImageName"};
    const std::string rows[] = {
        "http://x/a\r\rb\ta.png",           // two carriage returns inside a cell
        "http://x/\rc\tb.png\r",            // one inside, one at the end
        "\rhttp://x/d\t\rc.png",
        "http://x/f \t  a.png  ",
    };
    for (const std::string& row : rows)
    {
        SCOPED_TRACE(row);
        // The reader may trim the raw row, as with the spaces around "a.png", so what it returns
        // is the reference for the round trip, not the row itself.
        const auto read = readRows("ImageUrl\tImageName\r\n" + row + "\r\n", columns);
        // One row must come back: a carriage return alone does not end a line.
        ASSERT_EQ(read.size(), 1u);
        StreamTempFolder folder;
        const std::string path = (folder.path() / "UrlConfig.csv").string();
        CsvWriter writer(path, columns);
        ASSERT_TRUE(writer.open());
        EXPECT_TRUE(writer.writeRow({{"ImageUrl", String(read[0][0].data(), read[0][0].size())},
                                     {"ImageName", String(read[0][1].data(), read[0][1].size())}}));
        ASSERT_TRUE(writer.close());
        EXPECT_EQ(readRows(folder.read("UrlConfig.csv"), columns), read);
    }
}

TEST(CsvWriter, AFileThatCannotBeCreatedAnswersFalse)
{
    StreamTempFolder folder;
    // The parent folder "missing" is never created, so the file cannot be opened, and writeRow
    // must then refuse as well.
    CsvWriter writer((folder.path() / "missing" / "table.csv").string(), {"a"});
    EXPECT_FALSE(writer.open());
    EXPECT_FALSE(writer.writeRow({{"a", "1"}}));
}

TEST(CsvWriter, TheOldTableStaysWholeUntilTheNewOneIsClosed)
{
    StreamTempFolder folder;
    const std::string path = (folder.path() / "t.csv").string();
    folder.write("t.csv", "a\r\nold\r\n");
    CsvWriter writer(path, {"a"});
    ASSERT_TRUE(writer.open());
    EXPECT_TRUE(writer.writeRow({{"a", "new"}}));
    EXPECT_EQ(folder.read("t.csv"), "a\r\nold\r\n");
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(folder.read("t.csv"), "a\r\nnew\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(CsvWriter, RefusesCellsThatWouldShiftColumns)
{
    StreamTempFolder folder;
    // No close is called in this block; the writer's destruction at its end is what completes the
    // file read afterwards.
    const std::string path = (folder.path() / "t.csv").string();
    {
        CsvWriter writer(path, {"a", "b"});
        ASSERT_TRUE(writer.open());
        // A tab would add a cell and a line break would add a row. A refused row leaves nothing
        // behind, as the file content below shows, and the writer still accepts the next one.
        EXPECT_FALSE(writer.writeRow({{"a", "x\ty"}}));
        EXPECT_FALSE(writer.writeRow({{"b", "two\nlines"}}));
        EXPECT_TRUE(writer.writeRow({{"a", "\"quoted\""}}));
    }
    EXPECT_EQ(folder.read("t.csv"), "a\tb\r\n\"quoted\"\t\r\n");

    // Column names follow the same rule as cells, and a bad one already stops open.
    CsvWriter badHeader((folder.path() / "h.csv").string(), {"a\tb"});
    EXPECT_FALSE(badHeader.open());
}
}
}
