#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Vector2.h"
#include "engine/memory/StlAllocator.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class GUIImage;
class GUIImageset;

// The pages that every FreeType font rasterises its glyphs into: 1024 x 1024 one-byte imagesets
// "GlyphAtlas-0", "GlyphAtlas-1", ..., filled row by row with one pixel of gap right of and below
// each glyph, never emptied. Made by the GUI system after the imageset manager. Main thread.
class GUIGlyphAtlas : public Singleton<GUIGlyphAtlas>
{
public:
    static constexpr std::int32_t PageSize = 1024;

    GUIGlyphAtlas() = default;
    GUIGlyphAtlas(const GUIGlyphAtlas&) = delete;
    GUIGlyphAtlas& operator=(const GUIGlyphAtlas&) = delete;
    ~GUIGlyphAtlas();

    // width x height coverage bytes, rows from the top; null for a glyph larger than a page or
    // without a page.
    GUIImage* AddGlyph(const GUIString& name, std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                       const Vector2& offset);
    // An empty rectangle on the current page, for characters that advance but draw nothing.
    GUIImage* AddEmptyGlyph(const GUIString& name);
    void NewPage();

    const std::vector<GUIImageset*, SA<GUIImageset*>>& GetPages() const { return m_pages; }

    // The image name of a font's character: "Font", the font id as two units (high, low), "-",
    // the character.
    static GUIString GlyphImageName(std::uint32_t fontId, std::uint16_t codeUnit);

private:
    std::int32_t m_nCursorX = 0;
    std::int32_t m_nRowTop = 0;
    std::int32_t m_nRowBottom = 0;
    GUIImageset* m_pCurrentPage = nullptr;
    std::vector<GUIImageset*, SA<GUIImageset*>> m_pages;
};
}
