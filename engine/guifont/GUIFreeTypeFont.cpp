#include "engine/guifont/GUIFreeTypeFont.h"

#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guifont/GlyphBitmapCopy.h"
#include "engine/log/Log.h"
#include "engine/script/HandleGeneration.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_AUTOHINT | FT_LOAD_LINEAR_DESIGN;
constexpr FT_UInt kDotsPerInch = 96;

FT_Library s_library = nullptr;
std::int32_t s_nLibraryUsers = 0;
std::uint32_t s_nNextFontId = 1;

bool isWhitespace(std::uint16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Ems a glyph's bitmap may span on a side. A text font's glyphs stay within about two; a few
// hundred bytes of font can ask FreeType for a bitmap of hundreds of megabytes at 16 pixels.
constexpr std::uint32_t kMaxGlyphEms = 4;

// The longest side a glyph of the face's current size may have, in pixels: its ems, two pixels of
// smoothing edge, and never more than an atlas page takes.
std::uint32_t maxGlyphSide(const FT_Size_Metrics& metrics)
{
    const std::uint32_t ppem = std::max<std::uint32_t>(metrics.x_ppem, metrics.y_ppem);
    return std::min<std::uint32_t>(kMaxGlyphEms * ppem + 2, GUIGlyphAtlas::PageSize);
}

// The pixels an outline renders to at most: its control box widened to whole pixels.
void outlinePixels(const FT_Outline& outline, FT_Pos& width, FT_Pos& rows)
{
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    width = ((box.xMax + 63) >> 6) - (box.xMin >> 6);
    rows = ((box.yMax + 63) >> 6) - (box.yMin >> 6);
}
}

GUIFreeTypeFont::GUIFreeTypeFont(const GUIString& name, const GUIString& fileName, float size, const String& fileBytes)
    : GUIFont(name, fileName, FT_FREETYPE)
    , m_fSize(size)
    , m_nId(LUA_REGISTER::takeScriptHandle(s_nNextFontId))
{
    char fallbackName[32];
    std::snprintf(fallbackName, sizeof(fallbackName), "DEFAULT_HT%d", int(m_fSize));
    m_fallbackName = fallbackName;
    m_bOwnFallback = m_fallbackName == m_name;
    m_bTableAnswersDrawnGlyphs = true;
    if (s_nLibraryUsers++ == 0 && FT_Init_FreeType(&s_library) != 0)
        s_library = nullptr;
    // Its glyphs' names would be another font's: it stays without a face, so it is not used.
    if (m_nId == LUA_REGISTER::InvalidScriptHandle)
    {
        ZEPH_LOG_ERROR("GUIFreeTypeFont %s refused: every font id has been given", m_name.c_str());
        return;
    }
    InitFontSize(fileBytes);
}

GUIFreeTypeFont::~GUIFreeTypeFont()
{
    if (GUIGlyphAtlas* atlas = GUIGlyphAtlas::Instance())
        atlas->ReleaseFont(m_nId);
    releaseFace();
    if (--s_nLibraryUsers == 0 && s_library != nullptr)
    {
        FT_Done_FreeType(s_library);
        s_library = nullptr;
    }
}

void GUIFreeTypeFont::releaseFace()
{
    if (m_pFace != nullptr)
        FT_Done_Face(m_pFace);
    m_pFace = nullptr;
}

bool GUIFreeTypeFont::setSize()
{
    const auto charSize = FT_F26Dot6(m_fSize * 64.0f);
    if (FT_Set_Char_Size(m_pFace, charSize, charSize, kDotsPerInch, kDotsPerInch) == 0)
        return true;
    // A face of fixed bitmap sizes only: the nearest of its sizes to three quarters of ours.
    const float wanted = 0.75f * m_fSize;
    FT_Pos picked = 0;
    float bestDistance = INFINITY;
    for (FT_Int i = 0; i < m_pFace->num_fixed_sizes; ++i)
    {
        const FT_Pos candidate = m_pFace->available_sizes[i].size;
        const float distance = std::fabs(float(candidate) / 64.0f - wanted);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            picked = candidate;
        }
    }
    return picked > 0 && FT_Set_Char_Size(m_pFace, 0, picked, 0, 0) == 0;
}

void GUIFreeTypeFont::InitFontSize(const String& fileBytes)
{
    if (s_library == nullptr ||
        FT_New_Memory_Face(s_library, reinterpret_cast<const FT_Byte*>(fileBytes.data()), FT_Long(fileBytes.size()), 0,
                           &m_pFace) != 0)
    {
        m_pFace = nullptr;
        ZEPH_LOG_ERROR("GUIFreeTypeFont::InitCodeMap FT_New_Face error");
        return;
    }
    if (m_pFace->charmap == nullptr)
    {
        releaseFace();
        ZEPH_LOG_ERROR("GUIFreeTypeFont::InitCodeMap font does not have unicode character map!");
        return;
    }
    if (!setSize())
    {
        releaseFace();
        ZEPH_LOG_ERROR("GUIFreeTypeFont::InitCodeMap font cannot be rasterised at a size give!");
        return;
    }
    if (FT_IS_SCALABLE(m_pFace))
    {
        const float scale = float(m_pFace->size->metrics.y_scale) / float(1 << 22);
        m_fBaseline = float(m_pFace->ascender) * scale;
        m_fDescender = float(m_pFace->descender) * scale;
        m_fLineSpacing = float(m_pFace->height) * scale;
    }
    else
    {
        const FT_Size_Metrics& metrics = m_pFace->size->metrics;
        m_fBaseline = float(metrics.ascender) / 64.0f;
        m_fDescender = float(metrics.descender) / 64.0f;
        m_fLineSpacing = float(metrics.height) / 64.0f;
    }
    resetGlyphTable(0xFFFF);
}

GUIFontGlyph* GUIFreeTypeFont::GetGlyphData(std::uint16_t codeUnit)
{
    if (codeUnit > m_nHighestCodeUnit || codeUnit >= m_glyphs.size())
        return nullptr;
    GUIFontGlyph* glyph = m_glyphs[codeUnit];
    if (glyph != nullptr)
        return glyph->HasBitmap() ? glyph : fallbackGlyph(codeUnit, glyph);
    return makeGlyph(codeUnit);
}

GUIFontGlyph* GUIFreeTypeFont::makeGlyph(std::uint16_t codeUnit)
{
    GUIFontGlyph* glyph = nullptr;
    if (m_pFace != nullptr && FT_Load_Char(m_pFace, codeUnit, kLoadFlags) == 0)
    {
        if (GUIImage* image = rasteriseGlyph(codeUnit, true))
        {
            const FT_GlyphSlot slot = m_pFace->glyph;
            // A refused or undrawable bitmap left the image empty: the character then falls back.
            const bool drawn = image->GetWidth() > 0.0f && image->GetHeight() > 0.0f;
            glyph = new GUIFontGlyph(image, float(slot->metrics.horiAdvance) / 64.0f,
                                     drawn && slot->bitmap.rows > 0 && slot->bitmap.width > 0);
            m_glyphs[codeUnit] = glyph;
            if (glyph->HasBitmap())
                return glyph;
        }
    }
    return fallbackGlyph(codeUnit, glyph);
}

GUIFontGlyph* GUIFreeTypeFont::fallbackGlyph(std::uint16_t codeUnit, GUIFontGlyph* found)
{
    if (m_bOwnFallback)
        return found;
    GUIFontManager* manager = GUIFontManager::Instance();
    GUIFont* font = manager != nullptr ? manager->GetFont(m_fallbackName) : nullptr;
    if (font == nullptr && manager != nullptr)
        font = manager->GetDefaultFont();
    if (font == nullptr)
        return found;
    // The default font is this one: a glyph found without a bitmap (a space) keeps its advance,
    // else spaces would vanish from its texts and words would run together.
    if (font == this)
    {
        if (found == nullptr)
            ZEPH_LOG_WARNING("GUIFreeTypeFont::GetGlyphData loop %d %s %s %f", int(codeUnit), m_name.c_str(),
                             m_fallbackName.c_str(), double(m_fSize));
        return found;
    }
    return font->GetGlyphData(codeUnit);
}

GUIImage* GUIFreeTypeFont::CreateGlyphImage(std::uint16_t codeUnit) { return rasteriseGlyph(codeUnit, false); }

GUIImage* GUIFreeTypeFont::rasteriseGlyph(std::uint16_t codeUnit, bool loaded)
{
    GUIGlyphAtlas* atlas = GUIGlyphAtlas::Instance();
    if (m_pFace == nullptr || atlas == nullptr)
        return nullptr;
    if (!isWhitespace(codeUnit) && FT_Get_Char_Index(m_pFace, codeUnit) == 0)
        return nullptr;
    // Loaded and rendered apart, so that an outline too large is refused before FreeType makes
    // its bitmap. Rendering the glyph just loaded is what loading it with the render flag does.
    if (!loaded && FT_Load_Char(m_pFace, codeUnit, kLoadFlags) != 0)
    {
        ZEPH_LOG_ERROR("Font::loadFreetypeGlyph - Failed to load glyph for codepoint: %d", int(codeUnit));
        return atlas->AddEmptyGlyph(m_nId, codeUnit);
    }
    const FT_GlyphSlot slot = m_pFace->glyph;
    const std::uint32_t side = maxGlyphSide(m_pFace->size->metrics);
    FT_Pos width = 0;
    FT_Pos rows = 0;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
        outlinePixels(slot->outline, width, rows);
    if (width <= FT_Pos(side) && rows <= FT_Pos(side))
    {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        {
            ZEPH_LOG_ERROR("Font::loadFreetypeGlyph - Failed to load glyph for codepoint: %d", int(codeUnit));
            return atlas->AddEmptyGlyph(m_nId, codeUnit);
        }
        // Bitmaps stored in the font come as they are.
        width = FT_Pos(slot->bitmap.width);
        rows = FT_Pos(slot->bitmap.rows);
    }
    if (width > FT_Pos(side) || rows > FT_Pos(side))
    {
        ZEPH_LOG_ERROR("Font::loadFreetypeGlyph - Glyph for codepoint %d of font %s refused: %ldx%ld pixels, more "
                       "than %u on a side at its size",
                       int(codeUnit), m_name.c_str(), long(width), long(rows), side);
        return atlas->AddEmptyGlyph(m_nId, codeUnit);
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.rows == 0 || bitmap.width == 0)
        return atlas->AddEmptyGlyph(m_nId, codeUnit);
    // The glyph's own buffer, at most an atlas page: one kept for every glyph would hold the
    // largest a font ever asked for until the process ends.
    std::vector<std::uint8_t> pixels(std::size_t(bitmap.width) * bitmap.rows, 0);
    // A font of a game package may carry 2- or 4-bit bitmaps: the character draws nothing.
    if (!CopyGlyphBitmap(bitmap, pixels.data()))
        return atlas->AddEmptyGlyph(m_nId, codeUnit);
    const Vector2 offset(float(slot->metrics.horiBearingX / 64), -float(slot->metrics.horiBearingY / 64));
    return atlas->AddGlyph(m_nId, codeUnit, std::int32_t(bitmap.width), std::int32_t(bitmap.rows), pixels.data(),
                           offset);
}
}
