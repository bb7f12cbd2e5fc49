#pragma once

#include "engine/guifont/GUIFont.h"
#include "engine/memory/String.h"

#include <cstdint>

struct FT_FaceRec_;

namespace ZEPH
{
class GUIImage;

// A font rasterised by FreeType from file bytes that the font manager's file store keeps alive,
// one character at a time on first use, into the shared glyph atlas, which its glyphs leave with
// it. Characters it cannot draw come from the default font of the same pixel size
// ("DEFAULT_HT<size>"). Main thread.
class GUIFreeTypeFont : public GUIFont
{
public:
    // fileBytes must outlive the font: the face reads from them.
    GUIFreeTypeFont(const GUIString& name, const GUIString& fileName, float size, const String& fileBytes);
    ~GUIFreeTypeFont() override;

    GUIFontGlyph* GetGlyphData(std::uint16_t codeUnit) override;
    // Rasterises one character into the atlas; null when the face has no glyph for it.
    GUIImage* CreateGlyphImage(std::uint16_t codeUnit);

    // False when the face could not be made, has no character map or cannot be sized.
    bool IsUsable() const { return m_pFace != nullptr; }
    float GetSize() const { return m_fSize; }
    std::uint32_t GetId() const { return m_nId; }

private:
    void InitFontSize(const String& fileBytes);
    bool setSize();
    void releaseFace();
    // loaded: the face's glyph slot holds the character already, unrendered.
    GUIImage* rasteriseGlyph(std::uint16_t codeUnit, bool loaded);
    GUIFontGlyph* fallbackGlyph(std::uint16_t codeUnit, GUIFontGlyph* found);
    // The first use of a code unit: its glyph rasterised and recorded. Apart from the look-up,
    // which every measured and drawn character runs, so that it stays short.
    GUIFontGlyph* makeGlyph(std::uint16_t codeUnit);

    float m_fSize;
    // "DEFAULT_HT" and the size: the font of missing characters and spaces, asked often.
    GUIString m_fallbackName;
    // Whether this font is that font itself; names never change, and spaces ask on every use.
    bool m_bOwnFallback = false;
    FT_FaceRec_* m_pFace = nullptr;
    std::uint32_t m_nId;
};
}
