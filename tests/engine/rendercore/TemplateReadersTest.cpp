/*
 * Feeds short JSON documents and names to the template readers and compares the value and the log
 * with tables of cases. Name lookups go through lookup(), which folds failure into one sentinel,
 * and property reads go through loggedBy(), which returns just the messages that read produced.
 * Each property table covers three outcomes: a good value is written silently, a missing key
 * changes and logs nothing, and a refused value leaves the start value and logs one line naming
 * the material and key.
 */
#include "engine/render/BlendState.h"
#include "engine/rendercore/TemplatePropertyReaders.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

namespace ZEPH
{
namespace
{
// Lies above every value the tables below expect, the largest being 10, so a failed lookup cannot
// pass for a real entry.
constexpr std::uint32_t kNotFound = 999;

std::uint32_t lookup(const TemplateNameTable& table, const char* name)
{
    std::uint32_t value = kNotFound;
    return lookupTemplateName(table, name, value) ? value : kNotFound;
}

// The messages logged while the call runs.
template <typename Call>
std::vector<std::string> loggedBy(Call call)
{
    // The log keeps growing from case to case, so the size taken before the call marks where its
    // own messages begin. With 3 texts before and 4 after, just the fourth is returned.
    LogCapture::install();
    const std::size_t before = LogCapture::texts().size();
    call();
    std::vector<std::string> all = LogCapture::texts();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}
}

TEST(TemplateStateNames, TheTableNotTheNameDecidesTheValue)
{
    // Some names are looked up in two tables: ZERO is 0 as a blend factor but 1 as a stencil
    // operation, and POINT is 1 as a filter but 0 as a polygon mode. Names must match exactly, so
    // a different case, a space at either end, an empty name or a BF_ prefix finds nothing.
    struct Case
    {
        const TemplateNameTable* table;
        const char* name;
        std::uint32_t value;
    } cases[] = {
        {&g_templateBlendOperations, "MAX", kNotFound},
        {&g_templateBlendOperations, "MIN", BlendState::BOP_MIN},
        {&g_templateComparisonFuncs, "GREATER_EQUAL", 4},
        {&g_templateComparisonFuncs, "GREATER", 5},
        {&g_templateComparisonFuncs, "EQUAL", 3},
        {&g_templateComparisonFuncs, "NOT_EQUAL", 7},
        {&g_templateFilterOptions, "NONE", 0},
        {&g_templateCullModes, "NONE", 0},
        {&g_templateFilterOptions, "POINT", 1},
        {&g_templatePolygonModes, "POINT", 0},
        {&g_templateBlendFactors, "ZERO", 0},
        {&g_templateStencilOperations, "ZERO", 1},
        {&g_templateBlendFactors, "SRC_ALPHA_SAT", 10},
        {&g_templateStencilOperations, "DECR_WRAP", 7},
        {&g_templateParamTypes, "VEC3", 4},
        {&g_templateParamTypes, "TEXTURE", 7},
        {&g_templateAddressModes, "BORDER", 3},
        {&g_templateAddressModes, "wrap", kNotFound},
        {&g_templateAddressModes, " WRAP", kNotFound},
        {&g_templateAddressModes, "WRAP ", kNotFound},
        {&g_templateAddressModes, "", kNotFound},
        {&g_templateParamTypes, "", kNotFound},
        {&g_templateBlendFactors, "BF_ZERO", kNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookup(*c.table, c.name), c.value);
    }
    EXPECT_EQ(g_templateBlendOperations.size(), 4u);
    EXPECT_EQ(g_templateBlendFactors.size(), 11u);
}

TEST(TemplatePropertyReaders, ReadOnlyTheirOwnFormAndNameTheMaterialAndKeyOtherwise)
{
    // The numbers sit on the limits of a 32-bit integer: 2147483648 is one above the largest and
    // is refused, while -2147483648 is the smallest and is read. 7.0 and 1e2 are whole but written
    // as floating point, so the integer reader refuses them too. The key dup appears twice, and
    // the first value, 1, is the one found.
    rapidjson::Document document;
    document.Parse(R"({"t": true, "n1": 1, "s": "true", "i": 7, "f7": 7.0, "big": 2147483648,
        "min": -2147483648, "s7": "7", "e2": 1e2, "two": 2, "wrap": "wrap", "clamp": "CLAMP", "k": "k",
        "dup": 1, "dup": 2})");
    ASSERT_FALSE(document.HasParseError());
    const String material = "m.json";
    const std::string prefix = "Failed to read property from material m.json: ";
    using Value = std::variant<bool, std::int32_t, float, std::uint32_t>;
    // Value is a variant, so the comparison below checks the type as well as the number: 7 must be
    // held as a signed integer and 2u as an unsigned one.
    struct Case
    {
        char kind; // b bool, i integer, f float, e enum (address modes)
        const char* key;
        bool result;
        Value value; // written, or the untouched start value
        const char* message;
    } cases[] = {
        {'b', "t", true, true, nullptr},
        {'b', "missing", false, false, nullptr},
        {'b', "n1", false, false, "n1 should be a boolean value"},
        {'b', "s", false, false, "s should be a boolean value"},
        {'i', "i", true, 7, nullptr},
        {'i', "f7", false, -5, "f7 should be an integer"},
        {'i', "big", false, -5, "big should be an integer"},
        {'i', "s7", false, -5, "s7 should be an integer"},
        {'i', "e2", false, -5, "e2 should be an integer"},
        {'i', "min", true, INT32_MIN, nullptr},
        {'i', "dup", true, 1, nullptr},
        {'i', "missing", false, -5, nullptr},
        {'f', "two", true, 2.0f, nullptr},
        {'f', "f7", true, 7.0f, nullptr},
        {'f', "s7", false, -5.0f, "s7 should be a number"},
        {'e', "clamp", true, 2u, nullptr},
        {'e', "wrap", false, 99u, "wrap used invalid enum \"wrap\""},
        {'e', "i", false, 99u, "i should be an enum string"},
        {'e', "missing", false, 99u, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.kind) + " " + c.key);
        bool result = false;
        Value got;
        const std::vector<std::string> logged = loggedBy([&] {
            switch (c.kind)
            {
            case 'b':
            {
                bool out = false;
                result = readBool(material, out, document, c.key);
                got = out;
                break;
            }
            case 'i':
            {
                // -5 appears nowhere in the document, so finding it afterwards shows that the
                // reader wrote nothing.
                std::int32_t out = -5;
                result = readInteger(material, out, document, c.key);
                got = out;
                break;
            }
            case 'f':
            {
                float out = -5.0f;
                result = readFloat(material, out, document, c.key);
                got = out;
                break;
            }
            // Kind 'e'. CLAMP is found in the address mode table and becomes 2, while the
            // lowercase wrap is refused and quoted in the message.
            default:
            {
                std::uint32_t out = 99;
                result = readEnum(material, out, document, c.key, g_templateAddressModes);
                got = out;
            }
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(got, c.value);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(logged.empty());
        }
        else
        {
            EXPECT_EQ(logged, std::vector<std::string>{prefix + c.message});
        }
    }
}

TEST(TemplatePropertyReaders, ColoursAreHexOfSixOrEightDigits)
{
    rapidjson::Document document;
    // Digits are read as red, green, blue and then alpha, with alpha 1 when six are given:
    // FF000080 ends in 0x80, so its alpha is 128/255. The digits are checked before the length,
    // since -1FFFFF has seven characters yet gets the hex message. 1FFFFFFFF, which needs 33 bits,
    // is refused the same way.
    document.Parse(R"({"a": "FF000080", "b": "00FF00", "c": "80FFFFFF", "d": "#FF0000", "e": "FFF",
        "f": "12G456", "g": "-1FFFFF", "h": 12, "i": "1FFFFFFFF"})");
    ASSERT_FALSE(document.HasParseError());
    const std::string prefix = "Failed to read property from material m.json: ";
    // No colour made of bytes contains 0.25, since 0.25 * 255 is 63.75, so an untouched colour can
    // be told from a written one.
    const Color untouched(0.25f, 0.25f, 0.25f, 0.25f);
    constexpr float u = 1.0f / 255.0f;
    // 12G456 has an accepted length and starts with hex digits, so it is read up to the G. The
    // 0x12 lands in the lowest byte of the six-digit form, which is blue.
    struct Case
    {
        const char* key;
        Color expected;
        const char* message;
    } cases[] = {
        {"a", Color(1, 0, 0, 128 * u), nullptr},
        {"b", Color(0, 1, 0, 1), nullptr},
        {"c", Color(128 * u, 1, 1, 1), nullptr},
        {"d", untouched, "d is not a hex string"},
        {"e", untouched, "length of e should be 6 or 8"},
        {"f", Color(0, 0, 0x12 * u, 1), nullptr},
        {"g", untouched, "g is not a hex string"},
        {"h", untouched, "h should be a color string"},
        {"i", untouched, "i is not a hex string"},
        {"missing", untouched, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        Color color = untouched;
        const std::vector<std::string> logged = loggedBy([&] { readColor("m.json", color, document, c.key); });
        EXPECT_NEAR(color.r, c.expected.r, 1e-6f);
        EXPECT_NEAR(color.g, c.expected.g, 1e-6f);
        EXPECT_NEAR(color.b, c.expected.b, 1e-6f);
        EXPECT_NEAR(color.a, c.expected.a, 1e-6f);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(logged.empty());
        }
        else
        {
            EXPECT_EQ(logged, std::vector<std::string>{prefix + c.message});
        }
    }
}

TEST(TemplatePropertyReaders, VectorsAreTwoCommaSeparatedNumbers)
{
    rapidjson::Document document;
    // Empty pieces between commas are dropped before counting, so 1,,2 and ,3,4, both have two.
    // Any other count is refused before the vector is written. A piece that is not a number
    // becomes 0, which is why "a, b" succeeds as (0, 0).
    document.Parse(R"({"a": "0.5, 2", "b": "1,,2", "c": "1, 2, 3", "d": "1", "e": "a, b", "f": 1, "g": ",3,4,"})");
    ASSERT_FALSE(document.HasParseError());
    const std::string prefix = "Failed to read property from material m.json: ";
    const std::string pieces = " should be 2, format must be \"number, number\"";
    struct Case
    {
        const char* key;
        bool result;
        Vector2 expected;
        std::string message;
    } cases[] = {
        {"a", true, Vector2(0.5f, 2), ""},
        {"b", true, Vector2(1, 2), ""},
        {"c", false, Vector2(9, 9), "length of c" + pieces},
        {"d", false, Vector2(9, 9), "length of d" + pieces},
        {"e", true, Vector2(0, 0), ""},
        {"f", false, Vector2(9, 9), "f should be a number"},
        {"g", true, Vector2(3, 4), ""},
        {"missing", false, Vector2(9, 9), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        Vector2 vector(9, 9);
        bool result = false;
        const std::vector<std::string> logged =
            loggedBy([&] { result = readVector2("m.json", vector, document, c.key); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(vector.x, c.expected.x);
        EXPECT_EQ(vector.y, c.expected.y);
        if (c.message.empty())
        {
            EXPECT_TRUE(logged.empty());
        }
        else
        {
            EXPECT_EQ(logged, std::vector<std::string>{prefix + c.message});
        }
    }
}
}
