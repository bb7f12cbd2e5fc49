/*
 * Checks the text side of the misc module: byte order marks and UTF-16, writing files,
 * tab-separated tables and Base64. Much of it is tables of input and expected output, run against
 * the native classes directly or through scripts in a MiscLuaState. File tests work in a temporary
 * game folder, because the functions refuse paths that lead out of the permitted folders. Expected
 * bytes are spelled out in hex wherever encoding or zero bytes matter.
 */
#include "MiscLuaState.h"
#include "TempGameFolder.h"

#include "engine/util/PathUtil.h"
#include "logic/scriptlib/misc/Base64.h"
#include "logic/scriptlib/misc/TabText.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using QUADRON::TabText;

TEST(MiscText, ReadTextSniffsTheByteOrderMark)
{
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    // A full mark is removed, but half of one is kept as text. After FF FE the bytes are
    // little-endian UTF-16: the text ends at the first zero unit, so 41 00 00 00 42 00 gives "A",
    // and an odd last byte counts as a character of its own, so 41 00 42 gives "AB". AC 20 is the
    // unit 20AC, which becomes E2 82 AC, and the pair D83D DE00 joins into one character of four
    // bytes.
    const Case cases[] = {
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBFhi", "hi"},
        {"\xEF\xBB", "\xEF\xBB"},
        {std::string("\xFF\xFE\x41\x00", 4), "A"},
        {std::string("\xFF\xFE\x41\x00\x00\x00\x42\x00", 8), "A"},
        {std::string("\xFF\xFE\x41\x00\x42", 5), "AB"},
        {std::string("\xFF\xFE\xAC\x20\x3D\xD8\x00\xDE", 8), "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\xFF\xFE", ""},
        {"\xFF", "\xFF"},
        {"plain ascii", "plain ascii"},
    };
    MiscLuaState state;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Passed as a global with its length, so zero bytes and invalid text reach the function
        // without being quoted in Lua source.
        lua_pushlstring(state.L, c.bytes.data(), c.bytes.size());
        lua_setglobal(state.L, "input");
        EXPECT_EQ(state.bytes("misc.read_text(input)"), c.text);
    }
    // The unit DC00 is the second half of a surrogate pair with no first half, which raises an
    // error.
    EXPECT_NE(state.run("misc.read_text('\\xFF\\xFE\\x00\\xDC')"), "");
}

TEST(MiscText, WritesUtf8AndUtf16Files)
{
    TempGameFolder folder("write");
    MiscLuaState state;
    const std::string dir = folder.path();
    EXPECT_TRUE(state.check("return misc.write_utf8('" + dir + "a.txt', 'x\\0y')"));
    EXPECT_EQ(folder.read("a.txt"), std::string("x\0y", 3));
    // The file starts with the mark FF FE, then each unit has its low byte first: "A" is 41 00 and
    // U+20AC is AC 20.
    EXPECT_TRUE(state.check("return misc.write_utf16('" + dir + "b.txt', 'A\\xE2\\x82\\xAC')"));
    EXPECT_EQ(folder.read("b.txt"), std::string("\xFF\xFE\x41\x00\xAC\x20", 6));

    // Invalid UTF-8 is an error that leaves the file empty, also after a long valid start.
    for (const char* text : {"'\\xC0\\x80'", "string.rep('a', 100) .. '\\xC0\\x80'"})
    {
        SCOPED_TRACE(text);
        // The old content tells an emptied file from one that was left untouched.
        folder.write("c.txt", "old");
        EXPECT_NE(state.run("misc.write_utf16('" + dir + "c.txt', " + text + ")"), "");
        EXPECT_EQ(folder.read("c.txt"), "");
    }
    // A file that cannot be created gives nothing.
    EXPECT_TRUE(state.check("return misc.write_utf8('" + dir + "missing/a.txt', 'x') == nil"));
}

// A rewrite puts a whole new file in place instead of truncating the old one: a reader that
// holds the old file open still reads its bytes, and no temporary is left behind.
TEST(MiscText, RewritesReplaceTheFileWhole)
{
    TempGameFolder folder("replace");
    MiscLuaState state;
    const std::string dir = folder.path();
    for (const char* function : {"write_utf8", "write_utf16"})
    {
        SCOPED_TRACE(function);
        ASSERT_TRUE(state.check("return misc.write_utf8('" + dir + "r.txt', 'old')"));
        // Opened before the rewrite and read after it. Had the file been truncated in place, this
        // reader would not find "old" any more.
        std::ifstream reader(folder.file("r.txt"), std::ios::binary);
        ASSERT_TRUE(state.check(std::string("return misc.") + function + "('" + dir + "r.txt', 'new')"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old");
        // A search for one letter serves both functions, since in UTF-16 the byte of "n" is merely
        // followed by a zero.
        EXPECT_NE(folder.read("r.txt").find('n'), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(folder.file("r.txt.tmp")));
    }
}

TEST(MiscText, RefusesPathsOutsideTheResourceFolders)
{
    TempGameFolder folder("refuse");
    MiscLuaState state;
    // The third path begins with the game folder and then climbs out of it, so comparing the start
    // of the text would not be enough to refuse it.
    for (const std::string& path : {std::string("/tmp/pelorin_misc_outside.txt"), std::string("../outside.txt"),
                                    folder.path() + "../outside.txt"})
    {
        SCOPED_TRACE(path);
        EXPECT_TRUE(state.check("return misc.write_utf8('" + path + "', 'x') == nil"));
        EXPECT_TRUE(state.check("return misc.write_utf16('" + path + "', 'x') == nil"));
        EXPECT_TRUE(state.check("return misc.read_csv_file('" + path + "') == nil"));
        EXPECT_TRUE(state.check("return misc.win_filewatch_start('" + path + "') == nil"));
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/pelorin_misc_outside.txt"));
}

// Without the UTF-8 locale, and with a user's locale that holds no CJK text, paths reach the
// system in a double-byte page, where "乗" is 0x81 0x5C and 0x5C reads as a separator:
// "乗../../x" inside the game folder as text would climb above it on the system.
TEST(MiscText, RefusesPathsThatTheSystemCodePageWouldLeadOut)
{
    // This style starts the test program afresh for the child, so no conversion has happened yet
    // when the child sets its locale.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process keeps the changed locale and utf8Locale away from the other tests. The
    // folder named 0x81 is created so that the converted path, 0x81 and then a separator, would
    // really lead out if it were let through. Failed expectations inside the child reach the
    // parent only through the exit code. The last path shows a harmless conversion: E4 B8 AD
    // becomes D6 D0, with no separator in it.
    EXPECT_EXIT(
        {
            setenv("LC_ALL", "C", 1); // read at the first conversion, which comes after this
            ZEPH::PathUtil::utf8Locale = false;
            TempGameFolder folder("codepage");
            std::filesystem::create_directories(folder.file("\x81"));
            const std::string outside = folder.path() + "../pelorin_misc_codepage_outside.txt";
            std::filesystem::remove(outside);
            MiscLuaState state;
            const std::string path = folder.path() + "\xE4\xB9\x97../../pelorin_misc_codepage_outside.txt";
            EXPECT_TRUE(state.check("return misc.write_utf8('" + path + "', 'x') == nil"));
            EXPECT_FALSE(std::filesystem::exists(outside));
            std::filesystem::remove(outside);
            // A path that converts without new separators still works.
            EXPECT_TRUE(state.check("return misc.write_utf8('" + folder.path() + "\xE4\xB8\xAD.txt', 'x') ~= nil"));
            EXPECT_TRUE(std::filesystem::exists(folder.file("\xD6\xD0.txt")));
            ::TestSupport::exitChild(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TabText, DecodesOneLine)
{
    struct Case
    {
        std::string text;
        std::size_t offset;
        std::vector<std::string> cells;
        std::size_t next;
    };
    // The last number is where the next line starts: in "a\tb\nc" the line feed is at 3, so 4. CR
    // LF counts as one line end and a lone CR as one too. Text after a closing quote joins the
    // cell ("ab"cd gives abcd), an unclosed quote runs to the end, and a quote inside a cell is an
    // ordinary character. A tab at the very end adds no cell, yet an empty line gives one empty
    // cell.
    const Case cases[] = {
        {"a\tb\nc", 0, {"a", "b"}, 4},
        {"a\tb\nc", 4, {"c"}, 5},
        {"\"x\"\"y\"\tz", 0, {"x\"y", "z"}, 8},
        {"\"ab\"cd\te", 0, {"abcd", "e"}, 8},
        {"a\r\nb", 0, {"a"}, 3},
        {"a\rb", 0, {"a"}, 2},
        {"a\t", 0, {"a"}, 2},
        {"\n", 0, {""}, 1},
        {"\"open", 0, {"open"}, 5},
        {"a\"b", 0, {"a\"b"}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TabText::Row cells;
        std::size_t next = 0;
        ASSERT_TRUE(TabText::decodeLine(c.text, c.offset, cells, next));
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(next, c.next);
    }
    TabText::Row cells;
    std::size_t next = 0;
    // Offset 5 is the length of the text: false means that nothing is left, which is how a loop
    // over the lines ends.
    EXPECT_FALSE(TabText::decodeLine("a\tb\nc", 5, cells, next));
    EXPECT_FALSE(TabText::decodeLine("", 0, cells, next));
}

TEST(TabText, EncodesOneLine)
{
    // Cells are joined by tabs, yet a comma also causes quoting, as do quotes, tabs and line
    // feeds. Quotes inside a quoted cell are doubled.
    EXPECT_EQ(TabText::encodeLine({"a", "b,c", "d\"e"}), "a\t\"b,c\"\t\"d\"\"e\"");
    EXPECT_EQ(TabText::encodeLine({}), "");
    EXPECT_EQ(TabText::encodeLine({"", "t\tx", "l\nx"}), "\t\"t\tx\"\t\"l\nx\"");
}

TEST(MiscText, CsvFunctionsFromScripts)
{
    MiscLuaState state;
    EXPECT_TRUE(state.check("local f, n = misc.csv_decode('a\\tb\\nc') return f[1] == 'a' and f[2] == 'b' and #f == 2 and n == 4"));
    // An offset at the end gives nil, while a negative one or one that is not a number starts at
    // the beginning.
    EXPECT_TRUE(state.check("return misc.csv_decode('abc', 3) == nil"));
    EXPECT_TRUE(state.check("local f, n = misc.csv_decode('ab', -5) return f[1] == 'ab' and n == 2"));
    EXPECT_TRUE(state.check("local f, n = misc.csv_decode('ab', 'x') return f[1] == 'ab' and n == 2"));
    // Numbers are written as their text, but a table as a cell is an error.
    EXPECT_EQ(state.bytes("misc.csv_encode({'a', 1, 2.5})"), "a\t1\t2.5");
    EXPECT_NE(state.run("misc.csv_encode({'a', {}})"), "");
    EXPECT_NE(state.run("misc.csv_encode('a')"), "");
}

TEST(MiscText, ReadsTabTableFiles)
{
    TempGameFolder folder("csv");
    const std::string table = "id\tname\n1\tx\n2\ty\n";
    folder.write("t.csv", table);
    folder.write("bom.csv", "\xEF\xBB\xBF" + table);
    // An empty line ends the table, so the row with id 2 after it is never read. In lead.csv the
    // empty line comes first, which leaves neither rows nor names.
    folder.write("gap.csv", "id\tname\n1\tx\n\n2\ty\n");
    folder.write("header.csv", "id\tname\n");
    folder.write("lead.csv", "\nid\tname\n");
    folder.write("wide.csv", "id\n1\textra\n");
    std::string utf16 = "\xFF\xFE";
    // Each ASCII byte followed by a zero is little-endian UTF-16. The odd byte added at the end
    // must not produce a third row.
    for (const char c : table)
        utf16 += std::string(1, c) + '\0';
    folder.write("utf16.csv", utf16 + "\x01");

    MiscLuaState state;
    const std::string dir = folder.path();
    const std::string twoRows = "local rows, names = misc.read_csv_file('" + dir + "%s') return #rows == 2 and rows[1].id == '1' and "
                                "rows[1].name == 'x' and rows[2].id == '2' and rows[2].name == 'y' and "
                                "#names == 2 and names[1] == 'id' and names[2] == 'name'";
    for (const char* name : {"t.csv", "bom.csv", "utf16.csv"})
    {
        SCOPED_TRACE(name);
        char code[1024];
        std::snprintf(code, sizeof(code), twoRows.c_str(), name);
        EXPECT_TRUE(state.check(code));
    }
    // The second argument is the data row to start from, counted from 1 after the header. Starting
    // past the end gives an empty table, unlike a missing file, which gives nil.
    EXPECT_TRUE(state.check("local rows = misc.read_csv_file('" + dir + "t.csv', 2) return #rows == 1 and rows[1].id == '2'"));
    EXPECT_TRUE(state.check("local rows = misc.read_csv_file('" + dir + "t.csv', 9) return #rows == 0"));
    EXPECT_TRUE(state.check("local rows = misc.read_csv_file('" + dir + "gap.csv') return #rows == 1 and rows[1].id == '1'"));
    EXPECT_TRUE(state.check("local rows, names = misc.read_csv_file('" + dir + "header.csv') return #rows == 0 and #names == 2"));
    EXPECT_TRUE(state.check("local rows, names = misc.read_csv_file('" + dir + "lead.csv') return next(rows) == nil and next(names) == nil"));
    // A cell beyond the header's names has no key to go under and is dropped.
    EXPECT_TRUE(state.check("local rows = misc.read_csv_file('" + dir + "wide.csv') return rows[1].id == '1' and rows[1][2] == nil"));
    EXPECT_TRUE(state.check("return misc.read_csv_file('" + dir + "none.csv') == nil"));
}

TEST(TabText, ParsesRowsOfATable)
{
    struct Case
    {
        std::string text;
        std::vector<TabText::Row> rows;
    };
    // The rules differ from decodeLine: a tab before the line end adds an empty cell, text after a
    // closing quote drops the rest of that line, and a row whose quote never closes is lost
    // altogether. The last line needs no line end, and an empty line stops the table, here before
    // its first row.
    const Case cases[] = {
        {"a\tb\r\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"a\t\n", {{"a", ""}}},
        {"\"q\"\"x\"\tb\n", {{"q\"x", "b"}}},
        {"\"q\"junk\tmore\nnext\n", {{"q"}, {"next"}}},
        {"a\n\"open\tb", {{"a"}}},
        {"a\tb", {{"a", "b"}}},
        {"\r\na", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TabText::parseTable(c.text), c.rows);
    }
}

TEST(Base64, EncodesWithPaddingAndDecodesPastStrayBytes)
{
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    // One, two and three bytes cover both paddings and none. The bits of 00 FF FE split into 0,
    // 15, 63 and 62, so "AP/+" also covers the last two characters of the alphabet.
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QUADRON::Base64::encode(c.bytes), c.text);
        EXPECT_EQ(QUADRON::Base64::decode(c.text), c.bytes);
    }
    // Bytes outside the alphabet are skipped wherever they stand, without breaking up the group of
    // four around them.
    EXPECT_EQ(QUADRON::Base64::decode("Zm9v\nYmFy"), "foobar");
    EXPECT_EQ(QUADRON::Base64::decode("Z m9v*YmFy!"), "foobar");
    // Unpadded final groups are lost; decoding stops after a padded group.
    EXPECT_EQ(QUADRON::Base64::decode("Zm9vYg"), "foo");
    EXPECT_EQ(QUADRON::Base64::decode("Zm9vYmE"), "foo");
    EXPECT_EQ(QUADRON::Base64::decode("Zg==Zm9v"), "f");

    MiscLuaState state;
    // Zero and 255 must survive both crossings between Lua and native strings.
    EXPECT_EQ(state.bytes("misc.base64_decode(misc.base64_encode('\\0abc\\255'))"), std::string("\0abc\xFF", 5));
}
