#pragma once

#include "engine/guifont/GUIFont.h"
#include "engine/guiimage/GUIImage.h"

#include <memory>
#include <vector>

// A font whose metrics the tests know: ascender 16, descender -4 (height 20) and, for every
// printable ASCII character a glyph of its own size, offset and advance, all
// derived from its code so that neighbouring characters differ; the space is an empty glyph.
// Other units have no glyph.
class WorldTextFixtureFont : public ZEPH::GUIFont
{
public:
    struct Metrics
    {
        float width;
        float height;
        float offsetX;
        float offsetY;
        float advance;
        ZEPH::Rect uv;
    };

    static Metrics metricsOf(std::uint16_t unit)
    {
        if (unit == ' ')
            return {0.0f, 0.0f, 0.0f, 0.0f, 5.0f, ZEPH::Rect(0.0f, 0.0f, 0.0f, 0.0f)};
        const float width = float(4 + unit % 5);
        const float height = float(6 + unit % 7);
        const float left = float(unit % 16) * 16.0f;
        const float top = float(unit / 16) * 16.0f;
        return {width,
                height,
                float(unit % 3),
                -height + float(unit % 2),
                width + 2.0f,
                ZEPH::Rect(left / 256.0f, top / 256.0f, (left + width) / 256.0f, (top + height) / 256.0f)};
    }

    explicit WorldTextFixtureFont(ZEPH::GUIImageset* imageset = nullptr)
        : ZEPH::GUIFont(ZEPH::GUIString("fixture"), ZEPH::GUIString(), FT_PIXMAP)
    {
        m_fBaseline = 16.0f;
        m_fDescender = -4.0f;
        resetGlyphTable(0x7E);
        for (std::uint16_t unit = ' '; unit <= 0x7E; ++unit)
        {
            const Metrics m = metricsOf(unit);
            m_images.push_back(std::make_unique<ZEPH::GUIImage>(imageset, ZEPH::GUIString(), m.uv,
                                                                ZEPH::Rect(0.0f, 0.0f, m.width, m.height),
                                                                ZEPH::Vector2(m.offsetX, m.offsetY)));
            m_glyphs[unit] = new ZEPH::GUIFontGlyph(m_images.back().get(), m.advance, true);
        }
    }
    ~WorldTextFixtureFont() override { resetGlyphTable(0); }

    ZEPH::GUIFontGlyph* GetGlyphData(std::uint16_t unit) override
    {
        return unit < m_glyphs.size() ? m_glyphs[unit] : nullptr;
    }

private:
    std::vector<std::unique_ptr<ZEPH::GUIImage>> m_images;
};
