#pragma once

#include "client/gui/CeguiExt.h"

#include <CEGUI/BasicRenderedStringParser.h>
#include <CEGUI/ColourRect.h>
#include <CEGUI/RenderedString.h>
#include <CEGUI/RenderedStringTextComponent.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GUI
{
// A text component with the extended library's fields, which the package's component lacks. The
// package's own word wrapping splits a component into its own type: the pieces keep text and
// colours only.
class RichTextComponent : public CEGUI::RenderedStringTextComponent, public TextComponentExtFields
{
public:
    using CEGUI::RenderedStringTextComponent::RenderedStringTextComponent;
    RichTextComponent* clone() const override { return new RichTextComponent(*this); }
};

// One tag of a window text, as the pattern "<(\/?[csBbn])=?'?(.*?)'?>" finds it (ECMAScript).
struct RichTextTag
{
    std::size_t begin = 0; // the '<'
    std::size_t end = 0; // past the '>'
    std::string_view name;
    std::string_view value;
};

// Finds the tags of a text one after the other, in time linear in the text: the standard library's
// regular expressions recurse per character and overflow the stack on long texts.
class RichTextTagScanner
{
public:
    explicit RichTextTagScanner(std::string_view text) : m_text(text) {}
    // The next tag starting at or after from; false when there is none.
    bool next(std::size_t from, RichTextTag& tag);

private:
    std::string_view m_text;
    // A value search that found no closing bracket before this line end failed for every start
    // before it too.
    std::size_t m_failedFrom = std::string_view::npos;
    std::size_t m_failedUpTo = 0;
};
}

namespace CEGUI
{
// The client's rich-text parser: short angle-bracket tags for colour ("c", with one colour or a
// four-corner gradient), size ("s"), bold ("B", and "b" for explicitly not bold) and line breaks
// ("n"); closing tags ("/c", ...) pop their state. The library's square-bracket markup is plain
// text here. The components are GUI::RichTextComponent with size and bold weight set.
class GUIRenderedStringParser : public BasicRenderedStringParser
{
public:
    GUIRenderedStringParser() = default;
    ~GUIRenderedStringParser() override = default;

    RenderedString parse(const String& input, const Font* initialFont, const ColourRect* initialColours) override;

protected:
    void initialiseDefaultState() override;

private:
    struct Run
    {
        String text;
        ColourRect colours;
        std::uint32_t size = 0;
        std::int32_t bold = 0;
        bool lineBreak = false;
        std::uint64_t gradientIndex = 0;
        std::size_t gradientGroup = 0; // colour-stack depth; 0 none
        std::uint64_t reserved = 0;
    };
    using TagHandler = void (GUIRenderedStringParser::*)(std::string_view value);
    struct TagEntry
    {
        std::string_view name;
        TagHandler handler;
    };
    static const TagEntry s_tagTable[];

    void addText(const String& text);
    void addRun(const String& text);
    void addLineBreak();
    RenderedString buildResult() const;

    void pushColour(std::string_view value);
    void popColour(std::string_view value);
    void pushSize(std::string_view value);
    void popSize(std::string_view value);
    void pushBold(std::string_view value);
    void pushNotBold(std::string_view value);
    void popBold(std::string_view value);
    void lineBreak(std::string_view value);
    void ignore(std::string_view value);

    std::vector<ColourRect> d_colourStack;
    std::vector<std::uint32_t> d_sizeStack;
    std::vector<std::int32_t> d_boldStack;
    // A gradient spans from the first letter drawn at its colour-stack depth to the text's end.
    // Each depth keeps the count of letters added before that first one, so that a run costs one
    // look-up rather than a pass over every depth.
    std::map<std::size_t, std::uint64_t> d_gradientStarts;
    std::uint64_t d_lettersAdded = 0;
    std::vector<Run> d_runs;
};
}
