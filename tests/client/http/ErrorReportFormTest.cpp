#include "client/http/ErrorReportForm.h"

#include <gtest/gtest.h>

namespace QUADRON
{
TEST(ErrorReportForm, OnlyAJsonObjectMakesAForm)
{
    struct Case
    {
        const char* fields;
        bool built;
        std::vector<std::pair<std::string, std::string>> parts;
    };
    const Case cases[] = {
        {"{\"b\":\"1\",\"a\":\"2\"}", true, {{"b", "1"}, {"a", "2"}}},
        {"{\"n\":5,\"o\":{\"x\":[1,true]},\"s\":null}", true, {{"n", "5"}, {"o", "{\"x\":[1,true]}"}, {"s", "null"}}},
        {"{}", true, {}},
        {"[\"a\"]", false, {}},
        {"\"text\"", false, {}},
        {"{\"a\":", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        std::vector<Platform::HttpFormPart> parts{{Platform::HttpFormPart::Kind::Text, "kept", "", "", ""}};
        EXPECT_EQ(ErrorReportForm::build(c.fields, "", "", parts), c.built);
        if (!c.built)
        {
            ASSERT_EQ(parts.size(), 1u);
            EXPECT_EQ(parts[0].name, "kept");
            continue;
        }
        ASSERT_EQ(parts.size(), c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            EXPECT_EQ(parts[i].name, c.parts[i].first);
            EXPECT_EQ(parts[i].content, c.parts[i].second);
            EXPECT_EQ(parts[i].contentType, "multipart/form-data");
        }
    }
}
}
