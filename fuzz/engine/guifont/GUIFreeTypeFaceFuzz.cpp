// Font file bytes as a game package's font reaches FreeType: the face is made, sized at 16
// pixels, and a fixed set of characters (letters, an accent, digits, space, CJK, a control and
// the last unit) is rasterised and copied. Without a texture manager the atlas makes no page,
// so every glyph ends in the fallback, which finds no font: any answer is fine, a crash is not.
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIFreeTypeFont.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImagesetManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        ZEPH::Singleton<ZEPH::GUIImagesetManager>::create();
        ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::create();
        ZEPH::Singleton<ZEPH::GUIFontManager>::create();
        return true;
    }();
    (void)ready;
    const ZEPH::String bytes(reinterpret_cast<const char*>(data), size);
    ZEPH::GUIFreeTypeFont font(ZEPH::GUIString("Fuzz"), ZEPH::GUIString("fuzz.ttf"), 16.0f, bytes);
    if (!font.IsUsable())
        return 0;
    if (font.GetHighestCodeUnit() != 0xFFFF)
        __builtin_trap();
    for (const std::uint16_t code : {u'a', u'g', u'W', u'\u00e9', u'0', u' ', u'\u4e2d', u'\t', u'\uffff'})
        font.GetGlyphData(code);
    return 0;
}
