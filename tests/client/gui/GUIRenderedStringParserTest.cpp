/*
 * Parses short rich texts and compares the components that come out: their text, line, font size,
 * weight and colours. parseRich runs a new parser for each text and wraps the result in a subclass
 * of the library's rendered string, which can reach the protected component and line lists. Those
 * are written out as plain strings, so a case is one text and one expected string. Gradient slices
 * are checked against the library's own sub-rectangles, and texts of a megabyte show that length
 * and nesting are handled.
 */
#include "client/gui/GUIRenderedStringParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A rendered string opened up: its components in order, a line break written as "|".
class OpenRenderedString : public CEGUI::RenderedString
{
public:
    // Copies the parsed string, since only a subclass may read d_components and d_lines.
    explicit OpenRenderedString(const CEGUI::RenderedString& other) : CEGUI::RenderedString(other) {}

    // The pointers belong to this object, so it must outlive them. A component of another type
    // would appear as null, which keeps the indexes in step with d_lines.
    std::vector<const GUI::RichTextComponent*> components() const
    {
        std::vector<const GUI::RichTextComponent*> out;
        for (const CEGUI::RenderedStringComponent* component : d_components)
            out.push_back(dynamic_cast<const GUI::RichTextComponent*>(component));
        return out;
    }

    // Each component as "text" or "text@size/bold", lines joined with "|".
    std::string describe() const
    {
        std::string out;
        const auto parts = components();
        for (std::size_t line = 0; line < d_lines.size(); ++line)
        {
            if (line != 0)
                out += "|";
            // Each line is a pair of first component index and count. The count may be 0:
            // "<n='x'>" ends in a line without components, so nothing follows its "|".
            for (std::size_t i = 0; i < d_lines[line].second; ++i)
            {
                const GUI::RichTextComponent* part = parts[d_lines[line].first + i];
                // The quotes make an empty component visible: "a<n>b" leaves one before the break,
                // while "a\nb" does not.
                out += std::string(i == 0 ? "" : ",") + "'" + part->getText().c_str() + "'";
                // The library's fields, which the component draws with.
                if (part->getFontSize() != 0 || part->getBoldWeight() != 0)
                    out += "@" + std::to_string(part->getFontSize()) + "/" + std::to_string(part->getBoldWeight());
            }
        }
        return out;
    }
};

std::string hex(const CEGUI::Colour& colour)
{
    // Eight hex digits, alpha first, and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", colour.getARGB());
    return text;
}

// The four corners as "tl tr bl br"; one value when they agree.
std::string colours(const GUI::RichTextComponent& part)
{
    const CEGUI::ColourRect& c = part.getColours();
    if (c.isMonochromatic())
        return hex(c.d_top_left);
    return hex(c.d_top_left) + " " + hex(c.d_top_right) + " " + hex(c.d_bottom_left) + " " + hex(c.d_bottom_right);
}

OpenRenderedString parseRich(const std::string& text, const CEGUI::ColourRect* initial = nullptr)
{
    // A new parser each time, so no open tag or colour carries over from one text to the next.
    CEGUI::GUIRenderedStringParser parser;
    return OpenRenderedString(parser.parse(reinterpret_cast<const CEGUI::utf8*>(text.c_str()), nullptr, initial));
}
}

TEST(GUIRenderedStringParser, RunsAndLines)
{
    struct Case
    {
        const char* text;
        const char* runs;
    };
    // Size and weight close independently: in "<s=20><B>x</s>y</B>z" y loses the size but stays
    // bold. Weight is 1 for B and -1 for b, and "<bold>" counts as b. An unknown tag such as "<x>"
    // stays as text, as does one that never closes or is cut by a line break, while a bare "<c>"
    // vanishes but still splits the run.
    const Case cases[] = {
        {"Hello<c=FFFF0000>red</c>world", "'Hello','red','world'"},
        {"a<n>b", "'a',''|'b'"},
        {"a\nb", "'a'|'b'"},
        {"a\n\nb", "'a'|''|'b'"},
        {"<s=30>big</s><B>bold</B><b>thin</b>", "'big'@30/0,'bold'@0/1,'thin'@0/-1"},
        {"<s=abc>x</s>y", "'x','y'"},
        {"<s=20><B>x</s>y</B>z", "'x'@20/1,'y'@0/1,'z'"},
        {"</s></B>x", "'x'"},
        {"[colour='FFFF0000']x", "'[colour='FFFF0000']x'"},
        {"<x>a<c>b", "'<x>a','b'"},
        {"a<c=FF", "'a<c=FF'"},
        {"<c=FF\nFF>x", "'<c=FF'|'FF>x'"},
        {"<bold>x</b>y", "'x'@0/-1,'y'"},
        {"<n='x'>", "''|"},
        {"\xE4\xBD\xA0<c=FF00FF00>\xE5\xA5\xBD</c>", "'\xE4\xBD\xA0','\xE5\xA5\xBD'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseRich(c.text).describe(), c.runs);
    }
}

TEST(GUIRenderedStringParser, Colours)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> colours; // per component
    };
    // Alpha is forced to FF, so 80FF0000 becomes FFFF0000. Digits are read up to the first that
    // isn't hex: "12:45678" gives 12 and "zz" gives 0, which is opaque black. Each close returns
    // to the colour outside it, and a surplus close changes nothing. Corners a gradient leaves out
    // are black.
    const Case cases[] = {
        {"Hello<c=FFFF0000>red</c>world", {"FFFFFFFF", "FFFF0000", "FFFFFFFF"}},
        {"<c=80FF0000>x", {"FFFF0000"}},
        {"<c='FF00FF00'>x", {"FF00FF00"}},
        {"<c=zz>x", {"FF000000"}},
        {"<c=12:45678>x", {"FF000012"}},
        {"x</c>y", {"FFFFFFFF", "FFFFFFFF"}},
        {"<c=FF0000FF><c=FF00FF00>g</c>b</c></c>w", {"FF00FF00", "FF0000FF", "FFFFFFFF"}},
        {"<c='tl:FFFF0000 tr:FF00FF00'>x", {"FFFF0000 FF00FF00 FF000000 FF000000"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<std::string> found;
        const OpenRenderedString parsed = parseRich(c.text);
        for (const GUI::RichTextComponent* part : parsed.components())
            found.push_back(colours(*part));
        EXPECT_EQ(found, c.colours);
    }
}

TEST(GUIRenderedStringParser, GradientsAreSlicedAcrossTheirWholeSpan)
{
    const CEGUI::ColourRect gradient(CEGUI::Colour(0xFFFF0000), CEGUI::Colour(0xFF00FF00), CEGUI::Colour(0xFFFF0000),
                                     CEGUI::Colour(0xFF00FF00));
    // The expected slice passes through a component and the same hex writer as the parsed one, so
    // both sides round alike.
    const auto sliced = [&](float left, float right) {
        GUI::RichTextComponent expected;
        expected.setColours(gradient.getSubRectangle(left, right, 0, 1));
        return colours(expected);
    };

    const auto quarters = parseRich("<c='tl:FFFF0000 tr:FF00FF00 bl:FFFF0000 br:FF00FF00'>abcd</c>");
    // Under a gradient each letter is a component of its own; a single-colour run stays whole,
    // like "xy" below.
    ASSERT_EQ(quarters.describe(), "'a','b','c','d'");
    const auto parts = quarters.components();
    EXPECT_EQ(colours(*parts[0]), sliced(0, 0.25f));
    EXPECT_EQ(colours(*parts[3]), sliced(0.75f, 1));

    const auto nested =
        parseRich("<c='tl:FFFF0000 tr:FF00FF00 bl:FFFF0000 br:FF00FF00'>ab<c=FF0000FF>xy</c>cd</c>");
    ASSERT_EQ(nested.describe(), "'a','b','xy','c','d'");
    const auto spans = nested.components();
    EXPECT_EQ(colours(*spans[0]), sliced(0, 1 / 6.0f));
    EXPECT_EQ(colours(*spans[1]), sliced(1 / 6.0f, 2 / 6.0f));
    EXPECT_EQ(colours(*spans[2]), "FF0000FF");
    // The plain "xy" still uses up two of the six places, so c continues at 4/6 instead of 2/6.
    EXPECT_EQ(colours(*spans[3]), sliced(4 / 6.0f, 5 / 6.0f));
    EXPECT_EQ(colours(*spans[4]), sliced(5 / 6.0f, 1));

    // A gradient inside a gradient spans from its first letter to the text's end, as the outer one
    // does from its own.
    const auto inner = parseRich("<c='tl:FFFF0000 tr:FF00FF00 bl:FFFF0000 br:FF00FF00'>ab"
                                 "<c='tl:FFFF0000 tr:FF00FF00 bl:FFFF0000 br:FF00FF00'>xy</c>c</c>e");
    ASSERT_EQ(inner.describe(), "'a','b','x','y','c','e'");
    const auto layers = inner.components();
    EXPECT_EQ(colours(*layers[1]), sliced(1 / 6.0f, 2 / 6.0f));
    // The inner span holds x, y, c and e, so x takes the first quarter. The outer one counts all
    // six letters, including the e after its own close.
    EXPECT_EQ(colours(*layers[2]), sliced(0, 1 / 4.0f));
    EXPECT_EQ(colours(*layers[3]), sliced(1 / 4.0f, 2 / 4.0f));
    EXPECT_EQ(colours(*layers[4]), sliced(4 / 6.0f, 5 / 6.0f));

    // An initial gradient runs over the whole text, line breaks and all.
    const auto initial = parseRich("ab\nc", &gradient);
    ASSERT_EQ(initial.describe(), "'a','b'|'c'");
    // Three letters share the span and the break takes no place, so c has the last third.
    EXPECT_EQ(colours(*initial.components()[2]), sliced(2 / 3.0f, 1));
}

TEST(GUIRenderedStringParser, LongChatTextParses)
{
    std::string text;
    while (text.size() < (1u << 20))
        text += "<c=FFFF0000>x</c>";
    // One repeat is 17 characters and gives one component: neighbours of the same colour are not
    // merged.
    EXPECT_EQ(parseRich(text).components().size(), text.size() / 17);

    // Every gradient opened one deeper than the last is a colour group of its own.
    std::string deepening;
    while (deepening.size() < (1u << 20))
        deepening += "<c='tl:FFFF0000 tr:FF00FF00'>x";
    // One repeat is 30 characters, so nearly 35,000 gradients are open at the end, none of them
    // closed.
    EXPECT_EQ(parseRich(deepening).components().size(), deepening.size() / 30);

    // Many openings that never close scan in linear time.
    std::string openings;
    while (openings.size() < (1u << 20))
        openings += "<c";
    const auto unclosed = parseRich(openings);
    // With no ">" anywhere, no tag is complete and the whole text stays one literal run.
    EXPECT_EQ(unclosed.components().size(), 1u);
}
