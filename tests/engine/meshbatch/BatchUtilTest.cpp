/*
 * Feeds atlas descriptions in XML and plist form to BatchUtil and compares the SubTex records that
 * come out. frame() writes one plist entry, plist() wraps entries into a whole document, and
 * readXml() and readPlist() hand the text to the reader. One test takes its input and expected
 * records from fixture files; the others write their input inline, including malformed text, where
 * the number of records left after the failure matters too.
 */
#include "engine/meshbatch/BatchUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace ZEPH
{
namespace
{
// Taken by value so that text.data() is a writable buffer belonging to this call; the caller's
// string stays as it was.
bool readXml(std::string text, SubTexTable& table)
{
    return BatchUtil::readSubInfoFromXmlText(text.data(), "atlas.xml", table);
}

bool readPlist(std::string text, SubTexTable& table)
{
    return BatchUtil::readSubInfoFromPlistText(text.data(), "atlas.plist", table);
}

// The offset {1,2} and source size {40,40} are fixed, so expected records built from this helper
// carry 1, 2 and 40, 40.
std::string frame(const std::string& name, const std::string& size, const std::string& rect)
{
    return "<key>" + name + "</key><dict><key>spriteOffset</key><string>{1,2}</string><key>spriteSize</key><string>" +
           size + "</string><key>spriteSourceSize</key><string>{40,40}</string><key>textureRect</key><string>" + rect +
           "</string></dict>";
}

std::string plist(const std::string& frames, const std::string& metadata = "<key>size</key><string>{512,256}</string>",
                  const std::string& firstKey = "frames")
{
    // The leading byte order mark is part of the input under test, and
    // PlistFailuresKeepWhatWasRead also uses it to tell whole documents from bare frames.
    return "\xEF\xBB\xBF<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + firstKey + "</key><dict>" +
           frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

std::string fixture(const std::string& name)
{
    std::ifstream stream(std::string(ATLAS_FIXTURE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The fixtures the standard library's readers check too (atlas_records_model.py).
TEST(BatchUtil, FixturesGiveTheRecordsTheReferenceReadersGive)
{
    std::map<std::string, SubTexTable> expected;
    std::istringstream lines(fixture("records.txt"));
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string file;
        std::string name;
        SubTex record;
        fields >> file >> name >> record.offsetX >> record.offsetY >> record.width >> record.height >>
            record.sourceWidth >> record.sourceHeight >> record.x >> record.y >> record.atlasWidth >>
            record.atlasHeight;
        // Fields are split at whitespace, so a name in the records file can't contain a space; a
        // repeated name would replace the earlier record.
        expected[file][name.c_str()] = record;
    }
    SubTexTable fromXml;
    ASSERT_TRUE(readXml(fixture("page.xml"), fromXml));
    EXPECT_EQ(fromXml, expected["page.xml"]);
    SubTexTable fromPlist;
    ASSERT_TRUE(readPlist(fixture("page.plist"), fromPlist));
    EXPECT_EQ(fromPlist, expected["page.plist"]);
}

TEST(BatchUtil, XmlSpritesAreKeyedByBaseNameWithTrimOffsets)
{
    SubTexTable table;
    ASSERT_TRUE(readXml("\xEF\xBB\xBF<TextureAtlas width=\"512\" height=\"256\">"
                        "<sprite n=\"tex/stone.png\" x=\"4\" y=\"8\" w=\"30\" h=\"20\" oX=\"1\" oY=\"2\" oW=\"32\" "
                        "oH=\"24\" pX=\"0.5\"/>"
                        "<sprite n=\"grass.png\" x=\"40\" y=\"0\" w=\"16\" h=\"16\"/>"
                        "<sprite n=\"late.png\" oW=\"33\" w=\"31\" h=\"5\"/>"
                        "</TextureAtlas>",
                        table));
    struct Case
    {
        const char* name;
        SubTex record;
    };
    // stone.png is trimmed evenly: (32 - 30) / 2 = 1 and (24 - 20) / 2 = 2 equal its oX and oY,
    // and its offset comes out as 0, 0. grass.png gives no oW or oH, so its source size is its own
    // 16 x 16.
    const Case cases[] = {
        {"stone.png", {{0, 0}, {30, 20, 32, 24, 4, 8, 512, 256}}},
        {"grass.png", {{0, 0}, {16, 16, 16, 16, 40, 0, 512, 256}}},
        // w after oW: the later one sets the untrimmed width.
        {"late.png", {{0, 0}, {31, 5, 31, 5, 0, 0, 512, 256}}},
    };
    ASSERT_EQ(table.size(), 3u);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ASSERT_EQ(table.count(test.name), 1u);
        EXPECT_EQ(table[test.name], test.record);
    }
}

TEST(BatchUtil, XmlWithoutAtlasFailsAndAnEmptyAtlasSucceeds)
{
    SubTexTable table;
    EXPECT_FALSE(readXml("<Atlas/>", table));
    EXPECT_FALSE(readXml("<TextureAtlas><sprite", table));
    EXPECT_TRUE(readXml("<TextureAtlas width=\"64\" height=\"64\"/>", table));
    // All three reads share the table, so this also shows that neither failed read left a record
    // behind.
    EXPECT_TRUE(table.empty());
}

TEST(BatchUtil, PlistFramesKeepTheirDirectory)
{
    SubTexTable table;
    ASSERT_TRUE(readPlist(plist(frame("tex/stone.png", "{30,20}", "{{4,8},{30,20}}")), table));
    ASSERT_EQ(table.count("tex/stone.png"), 1u);
    EXPECT_EQ(table["tex/stone.png"], (SubTex{{1, 2}, {30, 20, 40, 40, 4, 8, 512, 256}}));
}

TEST(BatchUtil, PlistFailuresKeepWhatWasRead)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::size_t kept;
    };
    const std::string good = frame("a.png", "{30,20}", "{{0,0},{30,20}}");
    // In the rotated case b.png's rectangle is 20 x 30 against a sprite size of 30 x 20. Reading
    // stops there: a.png is kept, the valid c.png after it is not. Without a usable atlas size not
    // even a.png is kept.
    const Case cases[] = {
        {"rotated frame", good + frame("b.png", "{30,20}", "{{0,0},{20,30}}") + frame("c.png", "{1,1}", "{{0,0},{1,1}}"),
         1},
        {"first key not frames", plist(good, "<key>size</key><string>{512,256}</string>", "texture"), 0},
        {"no size", plist(good, "<key>format</key><integer>2</integer>"), 0},
        {"zero size", plist(good, "<key>size</key><string>{0,0}</string>"), 0},
        // spriteSize after textureRect: the rectangle is checked against a.png's size.
        {"size after rect",
         good + "<key>d.png</key><dict><key>textureRect</key><string>{{0,0},{8,8}}</string><key>spriteSize</key>"
                "<string>{8,8}</string></dict>",
         1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        SubTexTable table;
        // Bare frames start with '<' and are wrapped here; text from plist() starts with the mark
        // and goes through unchanged.
        const std::string text = test.text.rfind("\xEF", 0) == 0 ? test.text : plist(test.text);
        EXPECT_FALSE(readPlist(text, table));
        EXPECT_EQ(table.size(), test.kept);
    }
}

TEST(BatchUtil, PlistFieldsMissingInAFrameKeepThePreviousFrames)
{
    SubTexTable table;
    ASSERT_TRUE(readPlist(plist(frame("a.png", "{30,20}", "{{5,6},{30,20}}") +
                                "<key>b.png</key><dict><key>textureRect</key><string>{{9,9},{30,20}}</string></dict>"),
                          table));
    // Only the position 9, 9 is new; offset, sprite size and source size are still a.png's. The
    // rectangle of b.png repeats 30 x 20 because it has to match that carried-over size.
    EXPECT_EQ(table["b.png"], (SubTex{{1, 2}, {30, 20, 40, 40, 9, 9, 512, 256}}));
}
}
}
