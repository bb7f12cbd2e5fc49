#pragma once

#include "engine/guifont/GUIFont.h"
#include "engine/guiimage/GUIImage.h"

#include <memory>
#include <vector>

namespace ZEPH
{
// A font whose printable ASCII characters all advance by the same width and show an image of
// fixed size (a space shows an empty one); other code units have no glyph. Line breaking and
// drawing can then be checked with numbers worked out by hand. Upper-case letters are on the
// second imageset when one is given.
class FixedAdvanceFont : public GUIFont
{
public:
    static constexpr float Advance = 10.0f;
    static constexpr float ImageWidth = 8.0f;
    static constexpr float ImageHeight = 12.0f;

    explicit FixedAdvanceFont(float lineSpacing = 20.0f, GUIImageset* imageset = nullptr,
                              GUIImageset* upperImageset = nullptr)
        : GUIFont(GUIString("fixed"), GUIString(), FT_PIXMAP)
    {
        m_fBaseline = 16.0f;
        m_fDescender = -4.0f;
        m_fLineSpacing = lineSpacing;
        resetGlyphTable(0x7E);
        for (std::uint16_t unit = ' '; unit <= 0x7E; ++unit)
        {
            const float width = unit == ' ' ? 0.0f : ImageWidth;
            const float height = unit == ' ' ? 0.0f : ImageHeight;
            GUIImageset* set = upperImageset != nullptr && unit >= 'A' && unit <= 'Z' ? upperImageset : imageset;
            m_images.push_back(std::make_unique<GUIImage>(set, GUIString(), Rect(0.0f, 0.0f, 1.0f, 1.0f),
                                                          Rect(0.0f, 0.0f, width, height), Vector2(1.0f, -12.0f)));
            m_glyphs[unit] = new GUIFontGlyph(m_images.back().get(), Advance, true);
        }
        m_glyphs['\n'] = new GUIFontGlyph(m_images.front().get(), 0.0f, false);
        // A tab's entry has no bitmap, and the call answers another glyph for it, four
        // advances wide, as a FreeType font answers its fallback font's.
        m_glyphs['\t'] = new GUIFontGlyph(m_images.front().get(), 0.0f, false);
        m_tab = std::make_unique<GUIFontGlyph>(m_images.front().get(), 4.0f * Advance, true);
        m_bTableAnswersDrawnGlyphs = true;
    }
    // Whether glyphs are found in the table inline (the default, as FreeType fonts do) or each
    // through a call, the path every other kind of font takes.
    void AnswerFromTable(bool answer) { m_bTableAnswersDrawnGlyphs = answer; }
    ~FixedAdvanceFont() override { resetGlyphTable(0); }

    GUIFontGlyph* GetGlyphData(std::uint16_t unit) override
    {
        if (unit == '\t')
            return m_tab.get();
        return unit < m_glyphs.size() ? m_glyphs[unit] : nullptr;
    }

private:
    std::vector<std::unique_ptr<GUIImage>> m_images;
    std::unique_ptr<GUIFontGlyph> m_tab;
};
}
