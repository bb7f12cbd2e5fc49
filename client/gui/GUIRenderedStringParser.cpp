/*
 * Turns text with short angle-bracket tags into a library RenderedString in two passes. The first
 * walks the tags that RichTextTagScanner finds: tag handlers push and pop the colour, size and
 * bold stacks, and the text between tags becomes runs that copy the stack tops. The second,
 * buildResult, makes components of the runs; it waits for the end of the text because a gradient's
 * width depends on the final letter count. Stacks and runs are members reset by each parse, so one
 * parser handles one text at a time.
 */
#include "client/gui/GUIRenderedStringParser.h"

#include <CEGUI/Colour.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace GUI
{
namespace
{
bool isTagLetter(char c)
{
    return c == 'c' || c == 's' || c == 'B' || c == 'b' || c == 'n';
}

// What the pattern's '.' does not match.
bool isLineTerminator(char c)
{
    return c == '\n' || c == '\r';
}
}

// Jumps from one '<' to the next and accepts the first that has a tag letter and a closing bracket
// on the same line. For "<c='FF00FF00'>" the value begins at 4 and stops at the quote at 12, so
// end is 14, the name "c" and the value "FF00FF00". The name keeps a leading '/'. Name and value
// are views into the scanned text, which must outlive them.
bool RichTextTagScanner::next(std::size_t from, RichTextTag& tag)
{
    const std::size_t size = m_text.size();
    for (std::size_t at = from; at < size; ++at)
    {
        const void* found = std::memchr(m_text.data() + at, '<', size - at);
        if (found == nullptr)
            return false;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data());
        std::size_t letter = at + 1;
        if (letter < size && m_text[letter] == '/')
            ++letter;
        if (letter >= size || !isTagLetter(m_text[letter]))
            continue;
        // The optional '=' and opening quote are taken whenever they are there: had the value
        // search failed with them, it fails without them as well.
        std::size_t valueBegin = letter + 1;
        if (valueBegin < size && m_text[valueBegin] == '=')
            ++valueBegin;
        if (valueBegin < size && m_text[valueBegin] == '\'')
            ++valueBegin;
        // On a line such as "<c<c<c" the first search runs to the end from 2 and fails; the next
        // value begins at 4, inside that span, and is skipped. Without this each '<' would rescan
        // the rest of the line.
        if (m_failedFrom <= valueBegin && valueBegin < m_failedUpTo)
            continue;
        std::size_t value = valueBegin;
        for (; value < size && !isLineTerminator(m_text[value]); ++value)
        {
            const char c = m_text[value];
            // A quote closes the value only directly before '>', so "<c='a'b>" has the value
            // "a'b".
            const bool quoteClose = c == '\'' && value + 1 < size && m_text[value + 1] == '>';
            if (c == '>' || quoteClose)
            {
                tag.begin = at;
                tag.end = value + (quoteClose ? 2 : 1);
                tag.name = m_text.substr(at + 1, letter - at);
                tag.value = m_text.substr(valueBegin, value - valueBegin);
                return true;
            }
        }
        m_failedFrom = valueBegin;
        m_failedUpTo = value;
    }
    return false;
}
}

namespace CEGUI
{
namespace
{
const argb_t kOpaqueBlack = 0xFF000000;

// The alpha digits of a colour tag have no effect: 00FF0000 becomes fully opaque red.
Colour opaque(argb_t value)
{
    Colour colour(value);
    colour.setAlpha(1.0f);
    return colour;
}

bool isUniform(const ColourRect& colours)
{
    return colours.d_top_left == colours.d_top_right && colours.d_top_left == colours.d_bottom_left &&
           colours.d_top_left == colours.d_bottom_right;
}

String fromUtf8(std::string_view text)
{
    return String(reinterpret_cast<const utf8*>(text.data()), text.size());
}
}

// Holds every name the scanner can return. "/B" and "/b" share a handler because both bold tags
// use one stack, and "/n" is listed only to be dropped from the text.
const GUIRenderedStringParser::TagEntry GUIRenderedStringParser::s_tagTable[] = {
    {"c", &GUIRenderedStringParser::pushColour}, {"/c", &GUIRenderedStringParser::popColour},
    {"s", &GUIRenderedStringParser::pushSize},   {"/s", &GUIRenderedStringParser::popSize},
    {"B", &GUIRenderedStringParser::pushBold},   {"/B", &GUIRenderedStringParser::popBold},
    {"b", &GUIRenderedStringParser::pushNotBold}, {"/b", &GUIRenderedStringParser::popBold},
    {"n", &GUIRenderedStringParser::lineBreak},  {"/n", &GUIRenderedStringParser::ignore},
};

// Leaves the colour stack empty, while addRun reads its back unchecked; a base colour has to be
// pushed before any text is added.
void GUIRenderedStringParser::initialiseDefaultState()
{
    d_colourStack.clear();
    d_sizeStack.clear();
    d_boldStack.clear();
    d_gradientStarts.clear();
    d_lettersAdded = 0;
    d_runs.clear();
}

RenderedString GUIRenderedStringParser::parse(const String& input, const Font*, const ColourRect* initialColours)
{
    initialiseDefaultState();
    d_colourStack.push_back(initialColours != nullptr ? *initialColours : ColourRect(Colour(0xFFFFFFFF)));

    // Offsets count UTF-8 bytes. Tags begin and end with ASCII characters, so cutting there never
    // splits a character.
    const std::string_view text(input.c_str(), std::strlen(input.c_str()));
    GUI::RichTextTagScanner scanner(text);
    GUI::RichTextTag tag;
    std::size_t at = 0;
    while (scanner.next(at, tag))
    {
        // Text before the tag goes in first, so it still gets the state from before the tag.
        if (tag.begin > at)
            addText(fromUtf8(text.substr(at, tag.begin - at)));
        for (const TagEntry& entry : s_tagTable)
            if (entry.name == tag.name)
                (this->*entry.handler)(tag.value);
        at = tag.end;
    }
    if (at < text.size())
        addText(fromUtf8(text.substr(at)));

    RenderedString result = buildResult();
    d_runs.clear();
    return result;
}

// "a\n\nb" becomes the run "a", a break, an empty run, a break and the run "b".
void GUIRenderedStringParser::addText(const String& text)
{
    std::size_t start = 0;
    while (true)
    {
        const std::size_t feed = text.find('\n', start);
        const std::size_t pieceEnd = feed == String::npos ? text.size() : feed;
        if (pieceEnd > start)
            addRun(text.substr(start, pieceEnd - start));
        if (feed == String::npos)
            return;
        if (pieceEnd == start)
            addRun(String()); // the empty line keeps its height
        addLineBreak();
        start = feed + 1;
    }
}

void GUIRenderedStringParser::addRun(const String& text)
{
    Run run;
    run.colours = d_colourStack.back();
    run.size = d_sizeStack.empty() ? 0 : d_sizeStack.back();
    run.bold = d_boldStack.empty() ? 0 : d_boldStack.back();
    if (text.empty() || isUniform(run.colours))
    {
        run.text = text;
        d_runs.push_back(std::move(run));
    }
    else
    {
        const std::size_t group = d_colourStack.size();
        // Only the first gradient run at a depth sets the start; later ones at that depth continue
        // counting from it. With "ab" plain and then "cd" in a gradient, the start is 2 and the
        // letters get the indices 0 and 1.
        const std::uint64_t start = d_gradientStarts.try_emplace(group, d_lettersAdded).first->second;
        const std::uint64_t counted = d_lettersAdded - start;
        run.gradientGroup = group;
        // Each letter needs its own slice of the gradient, hence a run of its own.
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            run.text = text.substr(i, 1);
            run.gradientIndex = counted + i;
            d_runs.push_back(run);
        }
    }
    // Plain letters count too, and only after the run's own indices are taken.
    d_lettersAdded += text.size();
}

void GUIRenderedStringParser::addLineBreak()
{
    Run run;
    run.lineBreak = true;
    d_runs.push_back(std::move(run));
}

RenderedString GUIRenderedStringParser::buildResult() const
{
    RenderedString result;
    GUI::RichTextComponent component;
    for (const Run& run : d_runs)
    {
        if (run.lineBreak)
        {
            result.appendLineBreak();
            continue;
        }
        // One component serves all runs, so every field must be set on each pass or it would carry
        // over from the run before. appendComponent stores a clone, and RichTextComponent's own
        // clone keeps the extra fields.
        component.setText(run.text);
        if (run.gradientGroup != 0)
        {
            // Never zero, since the run's own letter was counted after the start. With a start of
            // 2 and 4 letters in all, index 0 covers 0 to 0.5 and index 1 covers 0.5 to 1; two
            // more letters after them would halve both slices.
            const auto count = static_cast<float>(d_lettersAdded - d_gradientStarts.at(run.gradientGroup));
            const float left = std::max(float(run.gradientIndex) / count, 0.0f);
            const float right = std::min(float(run.gradientIndex + 1) / count, 1.0f);
            component.setColours(run.colours.getSubRectangle(left, right, 0.0f, 1.0f));
        }
        else
            component.setColours(run.colours);
        component.fontSize = run.size;
        component.boldWeight = run.bold;
        component.reserved = run.reserved;
        // The library's own fields, which the component reads when it draws.
        component.setFontSize(run.size);
        component.setBoldWeight(run.bold);
        component.setExtraData(run.reserved);
        result.appendComponent(component);
    }
    return result;
}

// Takes one colour, or four corners as "tl:... tr:... bl:... br:...". Reading stops at the first
// mismatch and the corners left stay black: "tl:FFFF0000 bl:FF0000FF" gives a red top left and
// three black corners. An unreadable value still pushes, so that the closing tag pops its own
// entry.
void GUIRenderedStringParser::pushColour(std::string_view value)
{
    const std::string text(value);
    unsigned int corners[4] = {kOpaqueBlack, kOpaqueBlack, kOpaqueBlack, kOpaqueBlack};
    ColourRect colours;
    if (text.find(':') == std::string::npos || text.size() == 8)
    {
        std::sscanf(text.c_str(), text.find(':') == std::string::npos ? " %8X" : "%8X", &corners[0]);
        colours = ColourRect(opaque(corners[0]));
    }
    else
    {
        std::sscanf(text.c_str(), "tl:%8X tr:%8X bl:%8X br:%8X", &corners[0], &corners[1], &corners[2], &corners[3]);
        colours = ColourRect(opaque(corners[0]), opaque(corners[1]), opaque(corners[2]), opaque(corners[3]));
    }
    d_colourStack.push_back(colours);
}

void GUIRenderedStringParser::popColour(std::string_view)
{
    // The base colour pushed by parse stays, so a surplus closing tag changes nothing.
    if (d_colourStack.size() > 1)
        d_colourStack.pop_back();
}

void GUIRenderedStringParser::pushSize(std::string_view value)
{
    unsigned int size = 0;
    if (std::sscanf(std::string(value).c_str(), " %u", &size) != 1)
        size = 0;
    // Pushed even when unreadable, to stay paired with the closing tag; 0 is also what text
    // outside any size tag gets.
    d_sizeStack.push_back(size);
}

void GUIRenderedStringParser::popSize(std::string_view)
{
    if (!d_sizeStack.empty())
        d_sizeStack.pop_back();
}

void GUIRenderedStringParser::pushBold(std::string_view)
{
    d_boldStack.push_back(1);
}

// -1 differs from the 0 of text outside any bold tag. In "<B>x<b>y</B>z" the closing tag removes
// this entry, so z is bold again.
void GUIRenderedStringParser::pushNotBold(std::string_view)
{
    d_boldStack.push_back(-1);
}

void GUIRenderedStringParser::popBold(std::string_view)
{
    if (!d_boldStack.empty())
        d_boldStack.pop_back();
}

void GUIRenderedStringParser::lineBreak(std::string_view)
{
    // As a text of its own the feed has nothing before it, so addText puts an empty run ahead of
    // the break even when the line already has letters.
    addText("\n");
}

void GUIRenderedStringParser::ignore(std::string_view)
{
}
}
