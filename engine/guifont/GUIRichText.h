#pragma once

#include "engine/guiimage/ImageBuffer.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ZEPH
{
class GUIImageWindow;
class GUIWindow;

// The control code units of rich text, interpreted by every font while it measures, breaks and
// draws. Inside a link, "{" and "}" bracket the link's data.
enum GUIRichTextCode : std::uint16_t
{
    RTC_COLOUR = 0x25A2,          // eight hexadecimal digits AARRGGBB follow
    RTC_LINK_START = 0x25A3,
    RTC_LINK_END = 0x25A4,
    RTC_COLOUR_RESET = 0x25A5,
    RTC_EMOTICON_START = 0x25A6,  // a decimal emoticon id follows
    RTC_EMOTICON_END = 0x25A7,
    RTC_GRADIENT_MARK = 0x25A8,   // opens or closes a gradient run
};

// Whether any of the count units is a or b, eight compared at a time: every text set is looked
// through for markup this way.
bool HasEitherUnit(const std::uint16_t* units, std::size_t count, std::uint16_t a, std::uint16_t b);

// A gradient run: one colour more than it has characters; glyph i blends colour i into i + 1.
using GradientRun = std::deque<Color, SA<Color>>;
using GradientRunQueue = std::deque<GradientRun, SA<GradientRun>>;
using ColourList = std::vector<Color, SA<Color>>;

// The window a text is drawn for: its identity for hyperlinks, the interface its underlines are
// drawn through, and its unclipped outer rectangle, about whose centre glyphs turn.
struct GUITextWindow
{
    GUIWindow* window = nullptr;
    const GUIImageWindow* imageWindow = nullptr;
    Rect outerRect;
};

// How one line is drawn: position of its top-left corner, clip (null for none), gradient runs
// (consumed; null for none), shadow and border, scale, the rotation handed to glyph drawing,
// the window (links are registered only with one) and the glyph list that receives the quads
// (null: drawn at once).
struct GUITextDrawArgs
{
    float x = 0.0f;
    float y = 0.0f;
    const Rect* clip = nullptr;
    GradientRunQueue* runs = nullptr;
    bool shadowed = false;
    Color shadowColour{0.0f, 0.0f, 0.0f, 1.0f};
    bool bordered = false;
    Color borderColour{0.0f, 0.0f, 0.0f, 1.0f};
    Vector2 scale{1.0f, 1.0f};
    Vector4 rotation;
    const GUITextWindow* window = nullptr;
    FontBufferList* output = nullptr;
};
}
