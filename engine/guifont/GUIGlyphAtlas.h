#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Vector2.h"
#include "engine/memory/StlAllocator.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class GUIImage;
class GUIImageset;

// The pages that every FreeType font rasterises its glyphs into: 1024 x 1024 one-byte imagesets
// "GlyphAtlas-0", "GlyphAtlas-1", ..., filled row by row with one pixel of gap right of and below
// each glyph. A font's glyphs leave with the font; a page none of whose glyphs remain is filled
// again from its origin, so fonts made and dropped in turn reuse the pages they had. Pages are
// never freed while the atlas lives: text already laid out or queued keeps pointing at them.
// Made by the GUI system after the imageset manager. Main thread.
class GUIGlyphAtlas : public Singleton<GUIGlyphAtlas>
{
public:
    static constexpr std::int32_t PageSize = 1024;
    // Pages at most, each a megabyte in memory and as much on the GPU: a game's text in a few
    // sizes takes a handful, while a font of the largest size drawing every character of its
    // face would take thousands.
    static constexpr std::size_t MaxPages = 64;

    GUIGlyphAtlas() = default;
    GUIGlyphAtlas(const GUIGlyphAtlas&) = delete;
    GUIGlyphAtlas& operator=(const GUIGlyphAtlas&) = delete;
    ~GUIGlyphAtlas();

    // The font's image of the code unit from width x height coverage bytes, rows from the top;
    // null for a glyph larger than a page or without a page, or with every page in use (logged
    // once until a page is emptied).
    GUIImage* AddGlyph(std::uint32_t fontId, std::uint16_t codeUnit, std::int32_t width, std::int32_t height,
                       const std::uint8_t* pixels, const Vector2& offset);
    // An empty rectangle on the current page, for characters that advance but draw nothing.
    GUIImage* AddEmptyGlyph(std::uint32_t fontId, std::uint16_t codeUnit);
    // Undefines every image the font added; a page left without images is reused.
    void ReleaseFont(std::uint32_t fontId);
    // A page emptied earlier, else a new one; false past MaxPages or without an imageset manager,
    // the current page left as it is.
    bool NewPage();

    const std::vector<GUIImageset*, SA<GUIImageset*>>& GetPages() const { return m_pages; }

    // The image name of a font's character: "Font", the font id as two units (high, low), "-",
    // the character.
    static GUIString GlyphImageName(std::uint32_t fontId, std::uint16_t codeUnit);

private:
    struct PageUse
    {
        std::int32_t images = 0;
        // Rows from the top that may hold pixels of glyphs gone, blanked before the page is drawn
        // into again.
        std::int32_t staleRows = 0;
    };

    // The image defined for the font on the current page, recorded as the font's.
    GUIImage* defineGlyph(std::uint32_t fontId, std::uint16_t codeUnit, std::int32_t x, std::int32_t y,
                          std::int32_t width, std::int32_t height, const Vector2& offset);
    void recycle(std::size_t page);
    void blankStaleRows();
    std::size_t pageIndex(const GUIImageset* page) const;

    std::int32_t m_nCursorX = 0;
    std::int32_t m_nRowTop = 0;
    std::int32_t m_nRowBottom = 0;
    GUIImageset* m_pCurrentPage = nullptr;
    std::size_t m_nCurrentPage = 0;
    std::vector<GUIImageset*, SA<GUIImageset*>> m_pages;
    std::vector<PageUse> m_pageUse;
    // Pages emptied while another was current, filled again before a page is made.
    std::vector<std::size_t> m_freePages;
    std::unordered_map<std::uint32_t, std::vector<GUIImage*>> m_fontImages;
    // The list of the font that added last; the map's entries stay where they are.
    std::vector<GUIImage*>* m_pLastFontImages = nullptr;
    std::uint32_t m_nLastFontId = 0;
    bool m_bFullLogged = false;
};
}
