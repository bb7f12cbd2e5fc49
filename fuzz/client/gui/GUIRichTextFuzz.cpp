// A window text (other players' chat among them) through the client's rich-text parser: any text
// gives a rendered string. The bytes are taken one code point each, so every text can be reached.
#include "client/gui/GUIRenderedStringParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEGUI::String text;
    // The library's string grows one code point at a time without a reserve: quadratic work
    // that is the harness's, not the parser's.
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
        text += CEGUI::utf32(data[i]);
    CEGUI::GUIRenderedStringParser parser;
    const CEGUI::RenderedString result = parser.parse(text, nullptr, nullptr);
    return result.getComponentCount() > size + 1 ? 1 : 0;
}
