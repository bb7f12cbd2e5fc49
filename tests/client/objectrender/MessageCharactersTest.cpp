// Speech-bubble messages: the layout of the mark-up into glyph records against a font whose
// numbers the test knows, the text decoding, and the bubble drawn toward the camera.
#include "client/objectrender/MessageCharacters.h"

#include "ObjectRenderTestSupport.h"
#include "WorldTextFixtureFont.h"

#include "engine/scene/Camera.h"
#include "engine/tesspass/TessRenderables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using QUADRON::MessageCharacterInfo;
using QUADRON::MessageCharacterList;
using Metrics = WorldTextFixtureFont::Metrics;

// The glyph scale of the fixture font: 0.2 over its height of 20.
constexpr float MessageScale = 0.01f;
constexpr std::uint32_t Black = 0xFF000000u;

// What the Part's formulas give for one line of plain visible characters drawn in one colour,
// with linesAfter drawn lines below it.
std::vector<MessageCharacterInfo> expectedLine(const std::string& visible, int linesAfter, std::uint32_t colour)
{
    float advance = 0.0f;
    for (char c : visible)
        advance += MessageScale * WorldTextFixtureFont::metricsOf(std::uint16_t(c)).advance + (c == '1' ? 0.02f : 0.0f);
    std::vector<MessageCharacterInfo> records;
    float pen = 0.0f;
    for (char c : visible)
    {
        const Metrics m = WorldTextFixtureFont::metricsOf(std::uint16_t(c));
        MessageCharacterInfo record;
        record.width = MessageScale * m.width;
        record.height = MessageScale * m.height;
        record.x = pen - advance * 0.5f;
        record.y = 0.2f * float(linesAfter) - MessageScale * m.offsetY - record.height;
        record.colour = colour;
        record.textureLeft = m.uv.left;
        record.textureTop = m.uv.top;
        record.textureRight = m.uv.right;
        record.textureBottom = m.uv.bottom;
        records.push_back(record);
        pen += MessageScale * m.advance + (c == '1' ? 0.02f : 0.0f);
    }
    return records;
}

void expectRecords(const MessageCharacterList& laid, const std::vector<MessageCharacterInfo>& expected)
{
    ASSERT_EQ(laid.size(), expected.size());
    for (std::size_t i = 0; i < laid.size(); ++i)
    {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_NEAR(laid[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(laid[i].y, expected[i].y, 1e-5f);
        EXPECT_NEAR(laid[i].width, expected[i].width, 1e-6f);
        EXPECT_NEAR(laid[i].height, expected[i].height, 1e-6f);
        EXPECT_EQ(laid[i].colour, expected[i].colour);
        EXPECT_FLOAT_EQ(laid[i].textureLeft, expected[i].textureLeft);
        EXPECT_FLOAT_EQ(laid[i].textureTop, expected[i].textureTop);
        EXPECT_FLOAT_EQ(laid[i].textureRight, expected[i].textureRight);
        EXPECT_FLOAT_EQ(laid[i].textureBottom, expected[i].textureBottom);
    }
}

template <typename... Lines>
std::vector<MessageCharacterInfo> joined(const Lines&... lines)
{
    std::vector<MessageCharacterInfo> all;
    (all.insert(all.end(), lines.begin(), lines.end()), ...);
    return all;
}

MessageCharacterList build(const std::string& text, std::uint32_t lineLength)
{
    WorldTextFixtureFont font;
    MessageCharacterList out(3);
    QUADRON::buildMessageCharacters(ZEPH::String(text), out, lineLength, font);
    return out;
}
}

TEST(MessageCharacters, LinesAreCutEveryLineLengthCharactersCentredAndStackedDownward)
{
    EXPECT_TRUE(build("", 16).empty());
    expectRecords(build("abcdefghijklmnopqrst", 16),
                  joined(expectedLine("abcdefghijklmnop", 1, Black), expectedLine("qrst", 0, Black)));
    // A line length of 0 keeps the whole text on one line.
    expectRecords(build("abcdefghijklmnopqrst", 0), expectedLine("abcdefghijklmnopqrst", 0, Black));
}

TEST(MessageCharacters, TagsCountTowardTheLineAndTheirColourEndsWithIt)
{
    const std::uint32_t green = 0xFF00FF00u;
    // Twelve tag characters leave four visible ones; the next line is black again.
    expectRecords(build("[C=FF00FF00]abcdefgh", 16),
                  joined(expectedLine("abcd", 1, green), expectedLine("efgh", 0, Black)));
    // Alpha 0x80 lands in bits 24-31, red in the lowest byte.
    expectRecords(build("[C=80FF0000]a", 16), expectedLine("a", 0, 0x800000FFu));
    // A value that reads as no hexadecimal number is transparent black.
    expectRecords(build("[C=zzzzzzzz]a", 16), expectedLine("a", 0, 0u));
    // A tag cut by the line end reads only what its line holds.
    // ("ab[C=", "FF00F", "F00]c", "d"): the first tag reads no digit and colours nothing drawn.
    expectRecords(build("ab[C=FF00FF00]cd", 5),
                  joined(expectedLine("ab", 3, Black), expectedLine("FF00F", 2, Black), expectedLine("F00c", 1, Black),
                         expectedLine("d", 0, Black)));
}

TEST(MessageCharacters, BracketsAndSpacesDrawNothingAndTheDigitOneAdvancesFurther)
{
    MessageCharacterList words = build("[hi] 1x", 16);
    std::vector<MessageCharacterInfo> expected = expectedLine("hi1x", 0, Black);
    // The space adds 0.03 between "hi" and "1x": every later glyph moves on, the line recentres.
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i].x += i < 2 ? -0.015f : 0.015f;
    expectRecords(words, expected);
    // The digit 1 advances 0.02 more than its glyph.
    const MessageCharacterList ones = build("11", 16);
    ASSERT_EQ(ones.size(), 2u);
    EXPECT_NEAR(ones[1].x - ones[0].x, MessageScale * WorldTextFixtureFont::metricsOf('1').advance + 0.02f, 1e-6f);
}

TEST(MessageCharacters, AnOutlinedGlyphIsNineRecordsTheDarkCopiesFirst)
{
    const MessageCharacterList laid = build("[B=1]a[B=0]b", 16);
    const std::vector<MessageCharacterInfo> plain = expectedLine("ab", 0, Black);
    ASSERT_EQ(laid.size(), 10u);
    const float offsets[8][2] = {{0.015f, 0.0f},   {-0.015f, 0.0f},   {0.0f, 0.015f},    {0.0f, -0.015f},
                                 {0.015f, 0.015f}, {-0.015f, 0.015f}, {-0.015f, -0.015f}, {0.015f, -0.015f}};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(laid[i].colour, 0xFF222222u);
        EXPECT_NEAR(laid[i].x, plain[0].x + offsets[i][0], 1e-5f);
        EXPECT_NEAR(laid[i].y, plain[0].y + offsets[i][1], 1e-5f);
        EXPECT_FLOAT_EQ(laid[i].width, plain[0].width);
    }
    expectRecords(MessageCharacterList(laid.begin() + 8, laid.end()), plain);
    // An outline value that is no digit leaves the state as it was.
    EXPECT_EQ(build("[B=1]a[B=x]b", 16).size(), 18u);
}

TEST(MessageCharacters, GlyphlessCharactersTakeNoRoomAndBadTextShowsReplacements)
{
    // U+00E9 has no glyph in the fixture font.
    expectRecords(build("a\xC3\xA9" "b", 16), expectedLine("ab", 0, Black));
    struct Case
    {
        std::string bytes;
        std::u16string units;
    };
    const Case cases[] = {
        {"a\xC3\xA9", u"a\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80x", u"\uFFFDx"},       // past U+FFFF
        {"\xC3", u"\uFFFD"},                     // cut off
        {"\xC0\xAFx", u"\uFFFDx"},               // overlong
        {"\xED\xA0\x80", u"\uFFFD"},             // a surrogate
        {"\x80\x80y", u"\uFFFDy"},               // stray continuation bytes
        {"\xE2\x82" "a", u"\uFFFDa"},            // a sequence broken by a new character
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(QUADRON::decodeMessageText(ZEPH::String(c.bytes)), c.units);
    }
}

namespace
{
// A camera looking along +z from 8 or more units in front of the anchor.
class MessageDrawTest : public ObjectRenderTest
{
protected:
    void SetUp() override
    {
        ObjectRenderTest::SetUp();
        camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
    }

    // The bubble's first quad (the white background): its width in the world.
    float bubbleWidth()
    {
        ZEPH::WidgetRenderable* widget = manager->getWidgetRenderable(2, 1);
        if (widget->quadCount < 2)
            return 0.0f;
        float first[3];
        float second[3];
        std::memcpy(first, widget->quads, 12);
        std::memcpy(second, widget->quads + 16, 12);
        return std::fabs(second[0] - first[0]);
    }

    ZEPH::Camera camera{0, false};
};
}

TEST_F(MessageDrawTest, TheBubbleKeepsItsSizeOutToEightUnitsAndDoublesAtTwenty)
{
    WorldTextFixtureFont font;
    MessageCharacterList message;
    QUADRON::buildMessageCharacters(ZEPH::String("[B=1]hi"), message, 16, font);
    const ZEPH::Vector3 anchor(0.0f, 0.0f, 0.0f);

    camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, -8.0f));
    QUADRON::renderMessageCharacters(message, anchor, 1.0f, false, camera);
    const float near = bubbleWidth();
    manager->endRender();
    manager->beginRender();
    camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, -20.0f));
    QUADRON::renderMessageCharacters(message, anchor, 1.0f, false, camera);
    const float far = bubbleWidth();

    float maxX = 0.0f;
    float minX = 0.0f;
    for (const MessageCharacterInfo& record : message)
    {
        minX = std::min(minX, record.x);
        maxX = std::max(maxX, record.x + record.width);
    }
    EXPECT_NEAR(near, maxX - minX + 0.2f, 1e-5f);
    EXPECT_NEAR(far, 2.0f * near, 1e-5f);
    // One quad a record through the font renderable of its (here null) texture.
    EXPECT_EQ(manager->getFontRenderable(nullptr, 1)->quadCount, message.size());
}

TEST_F(MessageDrawTest, NothingIsDrawnForAnEmptyListOrASteepCameraUnlessTheDirectionIsLocked)
{
    WorldTextFixtureFont font;
    MessageCharacterList message;
    QUADRON::buildMessageCharacters(ZEPH::String("hi"), message, 16, font);
    camera.setPosition(ZEPH::Vector3(0.0f, 10.0f, 0.0f));
    QUADRON::renderMessageCharacters(MessageCharacterList(), ZEPH::Vector3(), 1.0f, false, camera);
    EXPECT_EQ(bubbleWidth(), 0.0f);
    camera.setDirection(ZEPH::Vector3(0.0f, -1.0f, 0.1f));
    QUADRON::renderMessageCharacters(message, ZEPH::Vector3(), 1.0f, false, camera);
    EXPECT_EQ(bubbleWidth(), 0.0f);
    QUADRON::renderMessageCharacters(message, ZEPH::Vector3(), 1.0f, true, camera);
    EXPECT_GT(bubbleWidth(), 0.0f);
}
