#include "client/scene/BakeFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr float None = std::numeric_limits<float>::max();

struct Expected
{
    std::uint64_t id = ~std::uint64_t(0);
    std::int64_t templateId = -1;
    std::uint32_t meshId = 0;
    std::string_view imageName = {};
    ZEPH::Vector2 offset{None, None};
    ZEPH::Vector2 scale{None, None};
};

void expectRecords(const std::vector<BakeFileRecord>& records, const std::vector<Expected>& expected)
{
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].id, expected[i].id);
        EXPECT_EQ(records[i].templateId, expected[i].templateId);
        EXPECT_EQ(records[i].meshId, expected[i].meshId);
        EXPECT_EQ(records[i].imageName, expected[i].imageName);
        EXPECT_EQ(records[i].offset.x, expected[i].offset.x);
        EXPECT_EQ(records[i].offset.y, expected[i].offset.y);
        EXPECT_EQ(records[i].scale.x, expected[i].scale.x);
        EXPECT_EQ(records[i].scale.y, expected[i].scale.y);
    }
}
}

// What a walk of the file's document reads: the first "bake" member of the top-level object,
// its object elements, the last member of a name, a value of another type as missing.
TEST(BakeFile, RecordsAreWhatTheDocumentHolds)
{
    using namespace std::string_view_literals;
    struct Case
    {
        const char* text;
        std::vector<Expected> records;
    };
    const Case cases[] = {
        {R"({"bake":[{"id":3,"templateId":-7,"meshId":9,"imageName":"asset/bake/a_0.png","offset":"0.25 0.5",)"
         R"("scale":"0.125,0.0625"},{}]})",
         {{3, -7, 9, "asset/bake/a_0.png", {0.25f, 0.5f}, {0.125f, 0.0625f}}, {}}},
        {"\xEF\xBB\xBF{\"bake\":[{\"id\":1}]}", {{.id = 1}}},
        // Only the first "bake" counts, and only at the top.
        {R"({"bake":[{"id":1}],"bake":[{"id":2}]})", {{.id = 1}}},
        {R"({"bake":5,"bake":[{"id":2}]})", {}},
        {R"({"other":{"bake":[{"id":3}]},"more":[{"bake":[{"id":4}]}]})", {}},
        {R"([{"bake":[{"id":1}]}])", {}},
        {R"("bake")", {}},
        // Elements that are not objects, and whatever they hold, are passed over.
        {R"({"bake":[[{"id":1}],7,"x",null,{"id":2}]})", {{.id = 2}}},
        // Containers as member values read as missing; their members are not the record's.
        {R"({"bake":[{"id":{"id":5},"meshId":[6],"imageName":{"imageName":"a"},"offset":["1 2"],)"
         R"("scale":{"scale":"1 2"},"x":{"templateId":8}}]})",
         {{}}},
        {R"({"bake":[{"imageName":"a","imageName":5,"offset":"1 2","offset":true,"meshId":1,"meshId":null}]})", {{}}},
        {R"({"bake":[{"id":1,"id":2,"imageName":5,"imageName":"b"}]})", {{.id = 2, .imageName = "b"}}},
        // Numbers by what they fit.
        {R"({"bake":[{"id":18446744073709551615,"templateId":9223372036854775808,"meshId":4294967295}]})",
         {{.id = ~std::uint64_t(0), .templateId = std::numeric_limits<std::int64_t>::min(), .meshId = 4294967295u}}},
        {R"({"bake":[{"id":-1,"templateId":-9223372036854775808,"meshId":-1}]})",
         {{.id = ~std::uint64_t(0), .templateId = std::numeric_limits<std::int64_t>::min(), .meshId = 4294967295u}}},
        {R"({"bake":[{"id":-0,"templateId":0,"meshId":4294967296}]})", {{.id = 0, .templateId = 0}}},
        {R"({"bake":[{"id":1.0,"templateId":18446744073709551616,"meshId":1e2}]})", {{}}},
        // An escaped NUL stays in a name and ends a vector's text.
        {R"({"bake":[{"imageName":"a\u0000b","offset":"1 2\u00003","scale":"1\u0000 2"}]})",
         {{.imageName = "a\0b"sv, .offset = {1.0f, 2.0f}, .scale = {0.0f, 0.0f}}}},
        {R"({"bake":[{"offset":" ,1e3,,-2.5 ","scale":"1x 2"},{"offset":"1e99 1","scale":"x y"}]})",
         {{.offset = {1000.0f, -2.5f}, .scale = {1.0f, 2.0f}}, {.offset = {0.0f, 1.0f}, .scale = {0.0f, 0.0f}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ZEPH::String text = c.text;
        std::vector<BakeFileRecord> records;
        ASSERT_TRUE(readBakeFileRecords(text, records));
        expectRecords(records, c.records);
    }
}

// A bake file comes with a downloaded game: text that is not one JSON value, deep nesting
// included, is refused without exhausting the stack, and the records stay untouched.
TEST(BakeFile, TextThatIsNotOneValueIsRefused)
{
    const std::size_t depth = 200000;
    const ZEPH::String refused[] = {
        ZEPH::String(depth, '['),
        "{\"bake\": " + ZEPH::String(depth, '['),
        R"({"bake":[{"id":1}]} x)",
        R"({"bake":[{"id":1},{"id":2})",
        ZEPH::String("{\"bake\":[{\"id\":1}]}\0", 20),
        "",
    };
    for (ZEPH::String text : refused)
    {
        SCOPED_TRACE(text.substr(0, 40));
        std::vector<BakeFileRecord> records(1);
        records[0].id = 42;
        EXPECT_FALSE(readBakeFileRecords(text, records));
        expectRecords(records, {{.id = 42}});
    }
}
}
