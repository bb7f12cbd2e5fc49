#pragma once

#include "engine/guifont/GUIFont.h"
#include "engine/memory/StlAllocator.h"
#include "engine/script/NativeCharge.h"

#include <cstddef>
#include <vector>

namespace ZEPH
{
class GUIImageset;

// A font whose glyphs are images of imagesets, mapped to code units by a JSON file
// (GUIPixmapFontFile.h) or by DefineMapping. Its metrics widen to fit every glyph mapped.
class GUIPixmapFont : public GUIFont
{
public:
    // Reads the mapping file at once; an unreadable one is logged and maps nothing.
    GUIPixmapFont(const GUIString& name, const GUIString& mappingFile);
    ~GUIPixmapFont() override;

    // A glyph whose image its imageset undefined keeps its advance and has no image from then on.
    GUIFontGlyph* GetGlyphData(std::uint16_t codeUnit) override;
    // advance -1 (or not a number): the image's width plus its x offset, truncated.
    void DefineMapping(std::uint16_t codeUnit, const GUIString& imageName, float advance);

    const std::vector<GUIImageset*, SA<GUIImageset*>>& GetImagesets() const { return m_imagesets; }

    // The bytes the mapped glyphs take: a glyph each and the table's slots.
    std::size_t MappingBytes() const
    {
        return m_nMappedGlyphs * sizeof(GUIFontGlyph) + m_glyphs.capacity() * sizeof(GUIFontGlyph*);
    }
    // What scripts mapped into the font, charged to a script's state while the font lasts.
    LUA_REGISTER::NativeCharge& ScriptMappingCharge() { return m_scriptMappingCharge; }

private:
    void readMappingFile();

    std::vector<GUIImageset*, SA<GUIImageset*>> m_imagesets;
    std::size_t m_nMappedGlyphs = 0;
    LUA_REGISTER::NativeCharge m_scriptMappingCharge;
};
}
