/*
 * Writes small JSON files into a temporary folder and checks what loadJsonFile() makes of their
 * exact bytes. A file either gives a document or a null pointer, and the log capture, installed
 * before each test, shows whether a failure was reported. The folder is made anew for each test
 * and removed with its contents afterwards.
 */
#include "client/json/JsonFile.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
class JsonFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    ZEPH::String write(const std::string& name, const std::string& bytes) const
    {
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, before the path is handed to a reader.
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
        return ZEPH::String((m_folder / name).string().c_str());
    }

    // The process id keeps test processes running side by side from deleting each other's folder.
    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("pelorin_json_" + std::to_string(::getpid()));
};

TEST_F(JsonFileTest, MissingEmptyAndInvalidFilesGiveNoDocument)
{
    struct Case
    {
        const char* name;
        const char* bytes; // null: the file is not written
    };
    const Case cases[] = {
        {"missing.json", nullptr},
        {"empty.json", ""},
        {"syntax.json", "{\"a\": 1,}"},
        {"bom_only.json", "\xEF\xBB\xBF"},
        {"trailing.json", "{} {}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ZEPH::String path =
            c.bytes != nullptr ? write(c.name, c.bytes) : ZEPH::String((m_folder / c.name).string().c_str());
        EXPECT_EQ(GameClient::loadJsonFile(path), nullptr);
    }
    // A missing file gives null without a log line naming it, while a file with broken syntax is
    // reported.
    EXPECT_EQ(LogCapture::countContaining("missing.json"), 0u);
    EXPECT_GT(LogCapture::countContaining("syntax.json] is no valid JSON"), 0u);
}

TEST_F(JsonFileTest, ByteOrderMarkIsSkipped)
{
    struct Case
    {
        const char* name;
        const char* bytes;
    };
    // A hex escape swallows all hex digits after it. The brace ends \xBF in bom.json, but the 7
    // further down needs a literal of its own, or \xBF7 would be read as one escape.
    const Case cases[] = {
        {"plain.json", "{\"gameName\": \"g1001\", \"port\": 19130}"},
        {"bom.json", "\xEF\xBB\xBF{\"gameName\": \"g1001\", \"port\": 19130}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto document = GameClient::loadJsonFile(write(c.name, c.bytes));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(document->IsObject());
        EXPECT_STREQ((*document)["gameName"].GetString(), "g1001");
        EXPECT_EQ((*document)["port"].GetInt(), 19130);
    }
    // Only a mark and a value.
    auto value = GameClient::loadJsonFile(write("bom_value.json", "\xEF\xBB\xBF" "7"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetInt(), 7);
}

TEST_F(JsonFileTest, DeepNestingIsReadWithoutExhaustingTheStack)
{
    // Deep enough that a parser using a stack frame per level would be likely to overflow.
    const std::size_t depth = 200000;
    auto nested = GameClient::loadJsonFile(write("nested.json", std::string(depth, '[') + std::string(depth, ']')));
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(nested->IsArray());
    // Fails at the second character already, since an opened object must go on with a key or its
    // end.
    EXPECT_EQ(GameClient::loadJsonFile(write("unclosed.json", std::string(depth, '{'))), nullptr);
}
}
