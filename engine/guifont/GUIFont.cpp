/*
 * Owns a font's glyph records through raw pointers, freeing them on destruction and on a table
 * reset.
 */
#include "engine/guifont/GUIFont.h"

namespace ZEPH
{
GUIFont::GUIFont(const GUIString& name, const GUIString& fileName, FontType type)
    : m_name(name)
    , m_fileName(fileName)
    , m_nFontType(type)
{
}

GUIFont::~GUIFont()
{
    for (GUIFontGlyph* glyph : m_glyphs)
        delete glyph;
}

void GUIFont::resetGlyphTable(std::uint16_t highest)
{
    for (GUIFontGlyph* glyph : m_glyphs)
        delete glyph;
    // Overwrites the freed pointers; a highest of 0xFFFF gives 65536 entries.
    m_glyphs.assign(std::size_t(highest) + 1, nullptr);
    m_nHighestCodeUnit = highest;
}
}
