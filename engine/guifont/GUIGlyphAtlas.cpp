/*
 * Packs glyph bitmaps into shared texture pages and takes a font's glyphs out again when the font
 * goes. AddGlyph finds a place from the cursor and row bounds, asks NewPage when there is none,
 * has defineGlyph name and record the image, then uploads the pixels. ReleaseFont walks the images
 * recorded for a font, lowers the page counts and hands emptied pages to recycle. m_pages and
 * m_pageUse share their indices, and m_pCurrentPage, m_nCurrentPage and the cursor describe one
 * page, so they must change together.
 */
#include "engine/guifont/GUIGlyphAtlas.h"

#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/image/PixelBox.h"
#include "engine/log/Log.h"
#include "engine/math/Rect.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ZEPH
{
namespace
{
void writePixels(Texture& texture, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 const std::uint8_t* pixels)
{
    PixelBox box(std::uint32_t(width), std::uint32_t(height), 1, PF_A8_UNORM, const_cast<std::uint8_t*>(pixels));
    // The edges are moved to the destination while pixels stays at the glyph's first byte: a 10 x
    // 12 glyph at (100, 40) covers 100 to 110 across and 40 to 52 down.
    box.left = std::uint32_t(x);
    box.top = std::uint32_t(y);
    box.right = std::uint32_t(x + width);
    box.bottom = std::uint32_t(y + height);
    texture.updateSubRect(0, box, pixels, false);
}
}

GUIGlyphAtlas::~GUIGlyphAtlas()
{
    GUIImagesetManager* imagesets = GUIImagesetManager::Instance();
    if (imagesets == nullptr)
        return;
    for (GUIImageset* page : m_pages)
        imagesets->releaseResource(page, true);
}

// The id and the character take a fixed number of units, so no two pairs share a name. Id
// 0x00012345 gives 0x0001 and 0x2345; an id below 65536 gives a high unit of 0, where code reading
// up to a terminator would stop.
GUIString GUIGlyphAtlas::GlyphImageName(std::uint32_t fontId, std::uint16_t codeUnit)
{
    GUIString name("Font");
    name.push_back(static_cast<GUIString::value_type>(fontId >> 16));
    name.push_back(static_cast<GUIString::value_type>(fontId & 0xFFFFu));
    name.push_back(u'-');
    name.push_back(codeUnit);
    return name;
}

bool GUIGlyphAtlas::NewPage()
{
    if (!m_freePages.empty())
    {
        m_nCurrentPage = m_freePages.back();
        m_freePages.pop_back();
        m_pCurrentPage = m_pages[m_nCurrentPage];
        m_bFullLogged = false;
    }
    else if (m_pages.size() >= MaxPages)
    {
        if (!std::exchange(m_bFullLogged, true))
            ZEPH_LOG_ERROR("GUIGlyphAtlas: all %d pages are in use by live fonts; glyphs past them are not drawn",
                           int(MaxPages));
        return false;
    }
    else
    {
        GUIImagesetManager* imagesets = GUIImagesetManager::Instance();
        const String name = ("GlyphAtlas-" + std::to_string(m_pages.size())).c_str();
        GUIImageset* page = imagesets != nullptr ? imagesets->CreateManual(name, PageSize) : nullptr;
        if (page == nullptr)
            return false;
        m_pCurrentPage = page;
        m_nCurrentPage = m_pages.size();
        m_pages.push_back(page);
        m_pageUse.emplace_back();
    }
    m_nCursorX = 0;
    m_nRowTop = 0;
    m_nRowBottom = 0;
    return true;
}

std::size_t GUIGlyphAtlas::pageIndex(const GUIImageset* page) const
{
    return std::size_t(std::find(m_pages.begin(), m_pages.end(), page) - m_pages.begin());
}

GUIImage* GUIGlyphAtlas::defineGlyph(std::uint32_t fontId, std::uint16_t codeUnit, std::int32_t x, std::int32_t y,
                                     std::int32_t width, std::int32_t height, const Vector2& offset)
{
    // Drawn again, a character keeps the image it has, which is recorded already.
    const std::size_t imagesBefore = m_pCurrentPage->GetImages().size();
    const Rect area(float(x), float(y), float(x + width), float(y + height));
    GUIImage* image = m_pCurrentPage->DefineImage(GlyphImageName(fontId, codeUnit), area, offset);
    if (m_pCurrentPage->GetImages().size() == imagesBefore)
        return image;
    // A font's glyphs come one after another: its list is looked up once a run.
    if (m_pLastFontImages == nullptr || m_nLastFontId != fontId)
    {
        m_pLastFontImages = &m_fontImages[fontId];
        m_nLastFontId = fontId;
    }
    m_pLastFontImages->push_back(image);
    ++m_pageUse[m_nCurrentPage].images;
    return image;
}

// Only where glyphs gone drew, and only once the page is drawn into again: a font made and
// dropped leaves no work behind but its images.
void GUIGlyphAtlas::blankStaleRows()
{
    PageUse& use = m_pageUse[m_nCurrentPage];
    Texture* texture = m_pCurrentPage->GetTexture();
    if (use.staleRows == 0 || texture == nullptr)
        return;
    const std::vector<std::uint8_t> blank(std::size_t(PageSize) * std::size_t(use.staleRows), 0);
    writePixels(*texture, 0, 0, PageSize, use.staleRows, blank.data());
    use.staleRows = 0;
}

GUIImage* GUIGlyphAtlas::AddGlyph(std::uint32_t fontId, std::uint16_t codeUnit, std::int32_t width,
                                  std::int32_t height, const std::uint8_t* pixels, const Vector2& offset)
{
    if (width > PageSize || height > PageSize || width < 0 || height < 0)
        return nullptr;
    // A page is asked for when the glyph fits neither the rest of this row nor a row below. With
    // the cursor at 1000 and the row bottom at 1010, a 30 x 20 glyph would end at 1030 both across
    // and down. If NewPage fails the cursor is untouched, so a smaller glyph may still find room.
    if ((m_pCurrentPage == nullptr || m_nRowTop + height > PageSize ||
         (m_nCursorX + width > PageSize && m_nRowBottom + height > PageSize)) &&
        !NewPage())
        return nullptr;
    if (m_nCursorX + width > PageSize)
    {
        m_nRowTop = m_nRowBottom;
        m_nCursorX = 0;
    }
    const std::int32_t x = m_nCursorX;
    const std::int32_t y = m_nRowTop;
    GUIImage* image = defineGlyph(fontId, codeUnit, x, y, width, height, offset);
    if (Texture* texture = m_pCurrentPage->GetTexture(); texture != nullptr && width > 0 && height > 0)
    {
        // Blanking comes before the write: the first glyph on an emptied page lands at row 0,
        // inside the rows being blanked, and would be wiped.
        blankStaleRows();
        writePixels(*texture, x, y, width, height, pixels);
    }
    m_nCursorX += width + 1;
    m_nRowBottom = std::max(m_nRowBottom, y + height + 1);
    // Closing a full row here keeps the cursor below PageSize between calls. The row top may then
    // reach 1025, which the room test of the next call turns into a new page.
    if (m_nCursorX >= PageSize)
    {
        m_nCursorX = 0;
        m_nRowTop = m_nRowBottom;
    }
    return image;
}

GUIImage* GUIGlyphAtlas::AddEmptyGlyph(std::uint32_t fontId, std::uint16_t codeUnit)
{
    if (m_pCurrentPage == nullptr && !NewPage())
        return nullptr;
    return defineGlyph(fontId, codeUnit, 0, 0, 0, 0, Vector2(0.0f, 0.0f));
}

void GUIGlyphAtlas::ReleaseFont(std::uint32_t fontId)
{
    const auto found = m_fontImages.find(fontId);
    if (found == m_fontImages.end())
        return;
    const std::vector<GUIImage*> images = std::move(found->second);
    m_fontImages.erase(found);
    // The erase destroyed the list this pointer refers to; defineGlyph looks it up again when it
    // is null.
    if (m_nLastFontId == fontId)
        m_pLastFontImages = nullptr;
    std::vector<std::size_t> pageOf;
    pageOf.reserve(images.size());
    std::vector<std::int32_t> onPage(m_pages.size(), 0);
    std::size_t page = 0;
    for (const GUIImage* image : images)
    {
        if (page >= m_pages.size() || m_pages[page] != image->GetImageset())
            page = pageIndex(image->GetImageset());
        pageOf.push_back(page);
        if (page < onPage.size())
            ++onPage[page];
    }
    // A page that holds this font's images only is emptied at once: a font dropped whole is
    // the common case, and one look-up a glyph would cost as much as drawing it.
    std::vector<bool> wholePage(m_pages.size(), false);
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        wholePage[i] = onPage[i] != 0 && std::size_t(onPage[i]) == m_pages[i]->GetImages().size();
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        if (pageOf[i] >= m_pages.size() || wholePage[pageOf[i]])
            continue;
        // A copy: undefining deletes the image, and its name with it.
        const GUIString name = images[i]->GetName();
        m_pages[pageOf[i]]->UndefineImage(name);
    }
    for (std::size_t i = 0; i < m_pages.size(); ++i)
    {
        // This also keeps a page from entering the free list twice, since a page waiting there
        // holds no images.
        if (onPage[i] == 0)
            continue;
        if (wholePage[i])
            m_pages[i]->UndefineAllImage();
        m_pageUse[i].images -= onPage[i];
        if (m_pageUse[i].images == 0)
            recycle(i);
    }
}

void GUIGlyphAtlas::recycle(std::size_t page)
{
    PageUse& use = m_pageUse[page];
    if (page == m_nCurrentPage && m_pCurrentPage != nullptr)
    {
        // The row bottom counts the gap, so a glyph ending at row 1024 leaves it at 1025, hence
        // the clamp. The larger value is kept because earlier rows may still await blanking: after
        // 300 stale rows, a font that added only empty glyphs leaves a row bottom of 0.
        use.staleRows = std::max(use.staleRows, std::min(m_nRowBottom, PageSize));
        m_nCursorX = 0;
        m_nRowTop = 0;
        m_nRowBottom = 0;
        return;
    }
    // The cursor now belongs to another page and how far this one was filled is not kept, so all
    // its rows count as stale.
    use.staleRows = PageSize;
    m_freePages.push_back(page);
}
}
