/*
 * Checks how ConfigFile turns text into sections of key and value pairs. Most tests pass a string
 * through loadText, which feeds it to file.load as a memory stream, and then compare what
 * settingsOf copies out of a section with an expected list. Section 0 has the empty name and takes
 * the settings that stand before the first header, so it exists after a load even when the text
 * names no section.
 */
#include "engine/config/ConfigFile.h"

#include "engine/stream/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
using Pairs = std::vector<std::pair<std::string, std::string>>;

void loadText(ConfigFile& file, const std::string& text, const String& separators = "\t:=", bool trim = true)
{
    // The stream is given the caller's own buffer; text outlives it, because the stream is a local
    // of this call.
    MemoryDataStream stream(const_cast<char*>(text.data()), text.size(), false, true);
    file.load(stream, separators, trim);
}

Pairs settingsOf(const ConfigFile::Section& section)
{
    // Copying to std::string makes the comparisons go by text, and the list keeps the map's
    // iteration order, so they check order too.
    Pairs pairs;
    for (const auto& [key, value] : *section.settings)
        pairs.emplace_back(key.c_str(), value.c_str());
    return pairs;
}

TEST(ConfigFile, ParsesSettingLines)
{
    struct Case
    {
        const char* line;
        Pairs expected;
    };
    // A line splits at its first run of separators, so "a = b = c" keeps "b = c" as its value. The
    // comment marks count only at the start of a line, which is why "#ff00ff" survives as a value.
    const Case cases[] = {
        {"a = b = c", {{"a", "b = c"}}},
        {"key=", {{"key", ""}}},
        {"no separator here", {}},
        {"FileSystem\t\t:Media/Textures", {{"FileSystem", "Media/Textures"}}},
        {"# comment = skipped", {}},
        {"@ also = skipped", {}},
        {"colour = #ff00ff", {{"colour", "#ff00ff"}}},
        {"   spaced:  value  ", {{"spaced", "value"}}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        ConfigFile file;
        loadText(file, std::string(c.line) + "\n");
        ASSERT_EQ(file.getSectionCount(), 1);
        EXPECT_EQ(file.getSections()[0].name, "");
        EXPECT_EQ(settingsOf(file.getSections()[0]), c.expected);
    }
}

TEST(ConfigFile, WithoutTrimKeepsBlanksAroundKeyAndValue)
{
    ConfigFile file;
    loadText(file, "a = b\n", "=", false);
    EXPECT_EQ(settingsOf(file.getSections()[0]), (Pairs{{"a ", " b"}}));
}

TEST(ConfigFile, GroupsLinesBySectionAndContinuesRepeatedHeaders)
{
    ConfigFile file;
    loadText(file, "\xEF\xBB\xBFtop=1\r\n[General]\r\nFileSystem=Media\r\n[Custom]\nZip=a.zip\n[General]\n"
                   "FileSystem=Media/Models\nFileSystem=Media/Actors\nArchive=x\n");
    const ConfigFile::Sections& sections = file.getSections();
    ASSERT_EQ(file.getSectionCount(), 3);
    EXPECT_EQ(sections[0].name, "");
    EXPECT_EQ(settingsOf(sections[0]), (Pairs{{"top", "1"}}));
    EXPECT_EQ(sections[1].name, "General");
    // Equal keys stay in file order; different keys are ordered by key.
    EXPECT_EQ(settingsOf(sections[1]),
              (Pairs{{"Archive", "x"}, {"FileSystem", "Media"}, {"FileSystem", "Media/Models"}, {"FileSystem", "Media/Actors"}}));
    EXPECT_EQ(sections[2].name, "Custom");
    EXPECT_EQ(settingsOf(sections[2]), (Pairs{{"Zip", "a.zip"}}));
}

TEST(ConfigFile, ByteOrderMarkCountsOnlyOnTheFirstLine)
{
    ConfigFile file;
    // The literal is broken before b because a hex escape takes in all the hex digits that follow,
    // and b is one.
    loadText(file, "a=1\n\xEF\xBB\xBF" "b=2\n");
    EXPECT_EQ(settingsOf(file.getSections()[0]), (Pairs{{"a", "1"}, {"\xEF\xBB\xBF" "b", "2"}}));
}

TEST(ConfigFile, GrowsSectionArrayByDoubling)
{
    std::string text;
    // Twenty headers and the unnamed section make 21, past the initial capacity of 16, so the
    // array doubles once to 32.
    for (int i = 0; i < 20; ++i)
        text += "[s" + std::to_string(i) + "]\nk=v\n";
    ConfigFile file;
    EXPECT_EQ(file.getCapacity(), 16);
    loadText(file, text);
    EXPECT_EQ(file.getSectionCount(), 21);
    EXPECT_EQ(file.getCapacity(), 32);
    EXPECT_EQ(file.getSections()[20].name, "s19");
}

TEST(ConfigFile, ReloadReplacesContentAndClearEmptiesIt)
{
    ConfigFile file;
    loadText(file, "[a]\nx=1\n");
    loadText(file, "y=2\n");
    ASSERT_EQ(file.getSectionCount(), 1);
    EXPECT_EQ(settingsOf(file.getSections()[0]), (Pairs{{"y", "2"}}));
    file.clear();
    EXPECT_EQ(file.getSectionCount(), 0);
    // Clearing gives up the capacity too, so the load below has to grow the array from nothing.
    EXPECT_EQ(file.getCapacity(), 0);
    loadText(file, "[b]\n");
    EXPECT_EQ(file.getSectionCount(), 2);
}

TEST(ConfigFile, MissingFileLeavesTheOneEmptySection)
{
    ConfigFile file;
    loadText(file, "[a]\nx=1\n");
    // Finding nothing still replaces the earlier content: section [a] is gone afterwards.
    file.load("no/such/resource.cfg");
    ASSERT_EQ(file.getSectionCount(), 1);
    EXPECT_EQ(file.getSections()[0].name, "");
    EXPECT_TRUE(file.getSections()[0].settings->empty());
}

TEST(ConfigFile, LastLineWithoutLineEndIsRead)
{
    ConfigFile file;
    loadText(file, "[g]\nk=v");
    ASSERT_EQ(file.getSectionCount(), 2);
    EXPECT_EQ(settingsOf(file.getSections()[1]), (Pairs{{"k", "v"}}));
}
}
}
