#pragma once

#include <CEGUI/Font.h>
#include <CEGUI/FontGlyph.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct FT_Bitmap_;
struct FT_FaceRec_;

namespace CEGUI
{
class BasicImage;
class RawDataContainer;
class Texture;
class XMLAttributes;

// The client's FreeType font for the GUI library. Glyphs are rasterised one at a time on first
// use, in as many variants as are asked for (plain, stroked at a border width, emboldened at a
// weight), and packed two pixels apart into 1024 x 1024 glyph textures, a new one opened when the
// current one is full. The file's bytes are shared with every font of the same file and group
// through the client's resource provider. Always auto-scaled in the "min" mode. Main thread only.
class FullFreeTypeFont : public Font
{
public:
    static constexpr const char* TypeName = "FullFreeType";
    static constexpr std::uint32_t GlyphTextureSize = 1024;
    static constexpr utf32 LargestCodepoint = 65535;
    // Variants (border width, bold weight, flag) a font draws at most; a text of another is
    // neither drawn nor measured, with one error.
    static constexpr std::size_t MaxVariants = 64;
    // Glyph textures all living fonts hold at most; past it a font's glyphs that need room are
    // neither drawn nor measured, with one error, until a font is dropped or rebuilt.
    static constexpr std::size_t MaxGlyphTextures = 64;

    // The attributes of a font file's Font element ("name", "filename", "resourceGroup",
    // "nativeHorzRes", "nativeVertRes", "lineSpacing", "size", "antiAlias"); throws what the face
    // creation throws.
    explicit FullFreeTypeFont(const XMLAttributes& attributes);
    ~FullFreeTypeFont() override;
    FullFreeTypeFont(const FullFreeTypeFont&) = delete;
    FullFreeTypeFont& operator=(const FullFreeTypeFont&) = delete;

    // An outline pass in the border colours (border on and at least half a pixel wide), then the
    // text moved by the border rounded up to a whole pixel; the clip rectangle is not used.
    float drawText(GeometryBuffer& buffer, const String& text, const Vector2f& position, const Rectf* clip_rect,
                   const ColourRect& colours, float space_extra, float x_scale, float y_scale, bool border,
                   const ColourRect& border_colours, float border_width, int bold_weight) const override;
    float getTextExtent(const String& text, const Window* window, float x_scale, int bold_weight) const override;
    // Null for code points past LargestCodepoint and while the font has no face.
    const FontGlyph* getGlyphData(utf32 codepoint, float border_width, int bold_weight, bool flag) const override;

    using Font::drawText;
    using Font::getGlyphData;
    using Font::getTextExtent;

    float getPointSize() const { return d_pointSize; }
    void setPointSize(float size);
    bool isAntiAliased() const { return d_antiAliased; }
    void setAntiAliased(bool antiAliased);
    // The face's family name as FreeType reports it; empty without a face.
    const String& getFamilyName() const { return d_familyName; }

    // The file's bytes the face reads; null while there is none.
    const std::shared_ptr<RawDataContainer>& getFontData() const { return d_fontData; }
    const std::vector<Texture*>& getGlyphTextures() const { return d_glyphTextures; }
    // Glyph textures of every living font.
    static std::size_t liveGlyphTextureCount();
    std::uint32_t getPenX() const { return d_penX; }
    std::uint32_t getPenY() const { return d_penY; }
    std::uint32_t getRowBottom() const { return d_rowBottom; }

    // Handed every rendered glyph bitmap before it is copied (test seam: a bitmap of a pixel mode
    // the rasteriser meets only in some font files); empty to stop.
    static void setBitmapHook(std::function<void(FT_Bitmap_&)> hook);

    // True when a bold weight widens each glyph by a pixel: neither 0 nor "not bold" (-1, the
    // largest unsigned value of the library's field).
    static bool widensBold(int weight) { return weight != 0 && weight != -1; }

protected:
    void updateFont() override;
    void writeXMLToStream_impl(XMLSerializer& xml_stream) const override;
    void onRenderSizeChanged(FontEventArgs& args) override;

private:
    using GlyphSlots = std::vector<std::unique_ptr<FontGlyph>>;

    void addFreeTypeFontProperties();
    // After a property changed: the face again, then the render-size-changed notification.
    void rebuild();
    void loadFontData();
    void setCharacterSize();
    void readMetrics();
    // Leaves the packing position where it is: the next texture is filled from there.
    void freeGlyphData();
    // False, with one error, once the fonts hold MaxGlyphTextures.
    bool openGlyphTexture() const;
    // False when FreeType's slot does not hold the glyph afterwards.
    bool rasteriseGlyph(utf32 codepoint, FontGlyph& glyph, float border_width, int bold_weight) const;
    // A glyph of that many pixels that no glyph texture could hold: warned of, drawn as nothing.
    bool refuseOversized(utf32 codepoint, FontGlyph& glyph, std::uint64_t width, std::uint64_t rows) const;
    // An image of no area on the current texture, for a glyph that has no picture.
    BasicImage* emptyImage(utf32 codepoint) const;
    // Where the next cell of that size goes; opens a new texture when the current one is full, and
    // is false, changing nothing, when no texture may be opened.
    bool packCell(std::uint32_t width, std::uint32_t height) const;
    float drawTextLine(GeometryBuffer& buffer, const String& text, const Vector2f& position,
                       const ColourRect& colours, float space_extra, float x_scale, float y_scale,
                       float border_width, int bold_weight) const;

    float d_lineSpacing;
    float d_pointSize;
    bool d_antiAliased;
    FT_FaceRec_* d_face = nullptr;
    std::shared_ptr<RawDataContainer> d_fontData;
    mutable std::vector<Texture*> d_glyphTextures;
    mutable std::map<int, GlyphSlots> d_variantSets;
    mutable int d_lastVariantKey = 0;
    mutable GlyphSlots* d_lastVariantSet = nullptr;
    mutable bool d_variantsRefused = false;
    mutable Texture* d_currentTexture = nullptr;
    // A glyph found no room on the current texture and no new one could be opened.
    mutable bool d_currentTextureFull = false;
    mutable std::vector<std::unique_ptr<BasicImage>> d_glyphImages;
    mutable std::uint32_t d_penX = 2;
    mutable std::uint32_t d_penY = 2;
    mutable std::uint32_t d_rowBottom = 2;
    String d_familyName;
    // Code points whose bitmap came in a pixel mode we cannot copy, warned of once each.
    mutable std::set<utf32> d_unsupportedBitmaps;
};
}
