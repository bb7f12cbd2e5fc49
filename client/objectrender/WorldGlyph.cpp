/*
 * Looks up one font glyph and fills the record with its image size, offset and advance times the
 * text's scale; a glyph without an image returns false before any field is written.
 */
#include "client/objectrender/WorldGlyph.h"

#include "engine/guifont/GUIFont.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"

namespace QUADRON
{
bool WorldGlyph::find(ZEPH::GUIFont& font, std::uint16_t unit, float scale)
{
    const ZEPH::GUIFontGlyph* glyph = font.GetGlyphData(unit);
    const ZEPH::GUIImage* image = glyph != nullptr ? glyph->GetImage() : nullptr;
    if (image == nullptr)
        return false;
    width = image->GetWidth() * scale;
    height = image->GetHeight() * scale;
    offsetX = image->GetOffset().x * scale;
    offsetY = image->GetOffset().y * scale;
    advance = glyph->GetAdvance() * scale;
    uv = image->GetUV();
    // An image outside any imageset still counts as found, with a null texture.
    texture = image->GetImageset() != nullptr ? image->GetImageset()->GetTexture() : nullptr;
    return true;
}
}
