// A text as scripts and layouts hand it to a text window: the first byte picks the options
// (word wrap, break anywhere, shadow, border, alignment, scale), the rest is the UTF-8 text with
// whatever markup it holds. It is set, laid out at several widths and drawn into a glyph buffer;
// lines and quads must stay bounded by the text's length.
#include "tests/engine/guifont/FixedAdvanceFont.h"

#include "engine/gui/GUISystem.h"
#include "engine/guitext/GUIRenderText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        ZEPH::Singleton<ZEPH::GUISystem>::create()->setCurrentLanguage("en_US");
        return true;
    }();
    (void)ready;
    static ZEPH::FixedAdvanceFont font(20.0f);
    if (size == 0)
        return 0;
    const std::uint8_t options = data[0];
    const ZEPH::String utf8(reinterpret_cast<const char*>(data + 1), size - 1);
    ZEPH::GUIRenderText text;
    text.SetFont(&font);
    text.SetWordWrap((options & 1) != 0);
    text.SetBreakWord((options & 2) != 0);
    text.SetShadowed((options & 4) != 0);
    text.SetBordered((options & 8) != 0);
    text.SetTextHorzAlign((options >> 4) % 3);
    text.SetTextVertAlign((options >> 6) % 3);
    text.SetTextScale((options & 0x20) != 0 ? 0.5f : 1.0f);
    text.SetLineExtraSpace(float(options & 3));
    text.SetText(ZEPH::GUIString(utf8.c_str()));
    const std::size_t units = text.GetText().length();
    for (const float width : {0.0f, 1.0f, 35.0f, 200.0f, 1.0e6f})
    {
        text.SetWidth(width);
        text.LayoutWordWrapText();
        if (text.GetTextStringList().size() > units + 1 ||
            text.GetTextStringList().size() != text.GetLineHeights().size())
            __builtin_trap();
        text.DrawGUIText(ZEPH::Rect(0.0f, 0.0f, width, 100.0f), nullptr, (options & 0x40) != 0,
                         ZEPH::ColourRect(ZEPH::Color(1.0f, 0.5f, 0.0f, 1.0f)), ZEPH::Vector4());
        // Ten quads a character at most: the shadow, eight border copies and the glyph.
        if (text.GetGlyphBuffer().size() > 10 * units)
            __builtin_trap();
    }
    return 0;
}
