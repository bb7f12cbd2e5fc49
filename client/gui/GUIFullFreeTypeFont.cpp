/*
 * Rasterises glyphs with FreeType on first use, packs them into textures, and draws and measures
 * text with them. updateFont opens a face over the font file's bytes, sets its size and reads its
 * metrics. Drawing and measuring then ask getGlyphData for one character after another; it
 * rasterises a missing glyph through rasteriseGlyph and keeps it per variant of border width,
 * weight and flag. The fonts share one FreeType library, one bitmap hook and one limit on glyph
 * textures. A face must be closed before its bytes or the library are released, which
 * freeGlyphData sees to.
 */
#include "client/gui/GUIFullFreeTypeFont.h"

#include "client/gui/DynamicResourceProvider.h"
#include "client/gui/GUIGeometryBuffer.h"
#include "client/gui/GUITexture.h"

#include "engine/log/Log.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Font_xmlHandler.h>
#include <CEGUI/Logger.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Texture.h>
#include <CEGUI/Window.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLSerializer.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace CEGUI
{
namespace
{
// Opened by the first font's constructor and closed by releaseLibrary. g_livingFonts also counts a
// font still under construction, so a constructor that fails must give its count back.
FT_Library g_library = nullptr;
int g_livingFonts = 0;
// Numbers the glyph textures of every font, so that their names never meet in the renderer.
int g_glyphTextures = 0;
// Glyph textures every living font holds.
std::size_t g_liveGlyphTextures = 0;
// One hook for all fonts; when empty, bitmaps are copied as FreeType rendered them.
std::function<void(FT_Bitmap&)> g_bitmapHook;

// The last living font closes FreeType.
void releaseLibrary()
{
    // The caller must have closed its own face first, since FT_Done_FreeType destroys the library
    // together with whatever faces are still open in it.
    if (--g_livingFonts == 0)
    {
        FT_Done_FreeType(g_library);
        g_library = nullptr;
    }
}

constexpr int kLargestFreeTypeError = 186;
// Border widths come from window properties of any game's layouts: below this the variant key
// keeps width, weight and flag apart.
constexpr float kLargestBorderWidth = 511.0f;

float checkedBorderWidth(float width)
{
    // The finite test comes first because clamp would let a NaN through, and converting that to
    // the integer key is undefined. Infinity also becomes 0, not the largest width.
    return std::isfinite(width) ? std::clamp(width, 0.0f, kLargestBorderWidth) : 0.0f;
}

// FreeType's own texts for its error codes.
const char* freeTypeErrorText(FT_Error error)
{
    struct Entry
    {
        int code;
        const char* text;
    };
#undef FTERRORS_H_
#undef __FTERRORS_H__
// FreeType's error header is a list of macro calls. Defining the three macros here and including
// it inside the function turns that list into table rows, closed by an entry with a null text that
// ends the search. The include guards are undefined above so that the header expands again even if
// it was read earlier.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
    static const Entry table[] =
#include FT_ERRORS_H
#undef FT_ERRORDEF
#undef FT_ERROR_START_LIST
#undef FT_ERROR_END_LIST
    if (error >= 0 && error <= kLargestFreeTypeError)
        for (const Entry* entry = table; entry->text != nullptr; ++entry)
            if (entry->code == error)
                return entry->text;
    return "unknown error";
}

String decimal(long long value)
{
    return String(std::to_string(value));
}

String formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return String(text);
}

// A bitmap row from the top, whatever the sign of the pitch.
const unsigned char* bitmapRow(const FT_Bitmap& bitmap, unsigned int row)
{
    // With a negative pitch the rows lie bottom first in memory. For 3 rows and a pitch of -4, row
    // 0 starts at byte 8 and row 2 at byte 0.
    const int pitch = bitmap.pitch;
    return pitch >= 0 ? bitmap.buffer + std::size_t(row) * std::size_t(pitch)
                      : bitmap.buffer + std::size_t(bitmap.rows - 1 - row) * std::size_t(-pitch);
}

// White RGBA pixels whose alpha is the bitmap's coverage, at (2, 2) of a buffer two pixels wider
// on every side; false for a pixel mode other than mono and 8-bit grey.
bool copyBitmap(const FT_Bitmap& bitmap, std::vector<std::uint8_t>& out)
{
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    // The margin of two transparent pixels keeps filtering from picking up a neighbour. A bitmap
    // of 10 x 12 gives a stride of 14 pixels and a buffer of 14 * 16 * 4 = 896 bytes, and its
    // first pixel lands at byte (2 * 14 + 2) * 4 = 120.
    const std::size_t stride = std::size_t(bitmap.width) + 4;
    out.assign(stride * (std::size_t(bitmap.rows) + 4) * 4, 0);
    for (unsigned int y = 0; y < bitmap.rows; ++y)
    {
        const unsigned char* row = bitmapRow(bitmap, y);
        std::uint8_t* pixel = &out[((std::size_t(y) + 2) * stride + 2) * 4];
        for (unsigned int x = 0; x < bitmap.width; ++x, pixel += 4)
        {
            // Mono rows pack eight pixels to a byte, highest bit leftmost: x = 10 reads byte 1
            // with the mask 0x20. A grey row already holds one coverage byte per pixel.
            const std::uint8_t alpha = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                           ? ((row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0)
                                           : row[x];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = alpha;
        }
    }
    return true;
}
}

FullFreeTypeFont::FullFreeTypeFont(const XMLAttributes& attributes)
    : Font(attributes.getValueAsString(Font_xmlHandler::FontNameAttribute), TypeName,
           attributes.getValueAsString(Font_xmlHandler::FontFilenameAttribute),
           attributes.getValueAsString(Font_xmlHandler::FontResourceGroupAttribute), ASM_Min,
           Sizef(attributes.getValueAsFloat(Font_xmlHandler::FontNativeHorzResAttribute, 640.0f),
                 attributes.getValueAsFloat(Font_xmlHandler::FontNativeVertResAttribute, 480.0f))),
      d_lineSpacing(attributes.getValueAsFloat(Font_xmlHandler::FontLineSpacingAttribute, 0.0f)),
      d_pointSize(attributes.getValueAsFloat(Font_xmlHandler::FontSizeAttribute, 12.0f)),
      d_antiAliased(attributes.getValueAsBool(Font_xmlHandler::FontAntiAliasedAttribute, true))
{
    if (g_livingFonts++ == 0)
        FT_Init_FreeType(&g_library);
    // The properties must be there before the font can be set up from outside; their setters
    // rebuild it, so they are registered with the library already open.
    addFreeTypeFontProperties();
    CEGUI_TRY
    {
        updateFont();
    }
    CEGUI_CATCH(...)
    {
        // No destructor runs for a constructor that throws.
        freeGlyphData();
        releaseLibrary();
        CEGUI_RETHROW;
    }
    Logger::getSingleton().logEvent("Successfully loaded " + decimal(static_cast<long long>(d_cp_map.size())) + " glyphs", Informative);
}

FullFreeTypeFont::~FullFreeTypeFont()
{
    // The order matters: the face reads from d_fontData for as long as it is open, and belongs to
    // the library. So the face goes first, then the bytes, then the library.
    freeGlyphData();
    d_fontData.reset();
    releaseLibrary();
}

void FullFreeTypeFont::addFreeTypeFontProperties()
{
    // CEGUI_DEFINE_PROPERTY picks up this local by its name, so it cannot be renamed or dropped.
    const String propertyOrigin("FreeTypeFont");
    CEGUI_DEFINE_PROPERTY(FullFreeTypeFont, float, "PointSize", "This is the point size of the font.",
                          &FullFreeTypeFont::setPointSize, &FullFreeTypeFont::getPointSize, 12.0f);
    CEGUI_DEFINE_PROPERTY(FullFreeTypeFont, bool, "Antialiased",
                          "This is a flag indicating whenever to render antialiased font or not. "
                          "Value is either true or false.",
                          &FullFreeTypeFont::setAntiAliased, &FullFreeTypeFont::isAntiAliased, true);
}

void FullFreeTypeFont::setPointSize(float size)
{
    // An unchanged size returns early, because a rebuild throws away every rasterised glyph and
    // texture of this font.
    if (size == d_pointSize)
        return;
    d_pointSize = size;
    rebuild();
}

void FullFreeTypeFont::setAntiAliased(bool antiAliased)
{
    if (antiAliased == d_antiAliased)
        return;
    // The choice is baked into the glyph pixels through the load flags, so existing glyphs cannot
    // be kept.
    d_antiAliased = antiAliased;
    rebuild();
}

void FullFreeTypeFont::rebuild()
{
    // The new metrics must be in place before the event goes out, as its handlers may measure text
    // again.
    updateFont();
    FontEventArgs args(this);
    onRenderSizeChanged(args);
}

void FullFreeTypeFont::setBitmapHook(std::function<void(FT_Bitmap_&)> hook)
{
    // Glyphs already rasterised are not drawn again, so a new hook shows only on glyphs made after
    // this call. It may change the bitmap's size, which rasteriseGlyph reads and checks after the
    // hook has run.
    g_bitmapHook = std::move(hook);
}

void FullFreeTypeFont::updateFont()
{
    // Runs before loadFontData, which may replace the container the old face still reads from.
    freeGlyphData();
    loadFontData();
    // Without bytes d_face stays null. That is a valid state: getGlyphData answers null for every
    // character, so drawing adds nothing and text measures 0.
    if (d_fontData == nullptr || d_fontData->getSize() == 0)
        return;

    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(g_library, d_fontData->getDataPtr(), FT_Long(d_fontData->getSize()),
                                              0, &face);
    if (error != 0)
        CEGUI_THROW(GenericException("Failed to create face from font file '" + d_filename +
                                     "' error was: " + freeTypeErrorText(error)));
    // FreeType selects a Unicode charmap by itself when it opens a face, and leaves this null if
    // there is none. The face is not in d_face yet, so it has to be closed here before throwing.
    if (face->charmap == nullptr)
    {
        FT_Done_Face(face);
        CEGUI_THROW(GenericException("The font '" + d_name +
                                     "' does not have a Unicode charmap, and cannot be used."));
    }
    // From here on freeGlyphData closes the face, also when setCharacterSize throws inside the
    // constructor.
    d_face = face;
    setCharacterSize();
    readMetrics();
    d_familyName = face->family_name != nullptr ? String(reinterpret_cast<const utf8*>(face->family_name)) : String();
    d_maxCodepoint = LargestCodepoint;
}

void FullFreeTypeFont::loadFontData()
{
    ResourceProvider* provider = System::getSingleton().getResourceProvider();
    const String& group = d_resourceGroup.empty() ? getDefaultResourceGroup() : d_resourceGroup;
    if (auto* shared = dynamic_cast<DynamicResourceProvider*>(provider))
        d_fontData = shared->getRawDataContainer(d_filename, group);
    else if (d_fontData == nullptr)
        d_fontData = std::make_shared<RawDataContainer>();
    // Bytes already in the container are used as they are, so a rebuild with the font's own
    // container does not read the file again.
    if (d_fontData->getSize() != 0)
        return;
    CEGUI_TRY
    {
        provider->loadRawDataContainer(d_filename, *d_fontData, group);
    }
    CEGUI_CATCH(const Exception&)
    {
        // A font whose file is gone has no face and draws nothing.
    }
}

void FullFreeTypeFont::setCharacterSize()
{
    const FT_Face face = d_face;
    // FreeType takes sizes in 64ths of a point: 12 points become 768. With auto scaling on, a
    // horizontal scale of 1.5 makes the width 1152. The 1e9 bound below keeps the conversion to
    // FT_F26Dot6 in range even where that type has 32 bits.
    float width = d_pointSize * 64.0f;
    float height = d_pointSize * 64.0f;
    if (d_autoScaled != ASM_Disabled)
    {
        width *= d_horzScaling;
        height *= d_vertScaling;
    }
    const Vector2f& dpi = System::getSingleton().getRenderer()->getDisplayDPI();
    // A size from a font file or a script that is no number goes the way of a refused one.
    const bool finite = std::isfinite(width) && std::isfinite(height) && std::fabs(width) < 1e9f &&
                        std::fabs(height) < 1e9f;
    if (finite && FT_Set_Char_Size(face, FT_F26Dot6(width), FT_F26Dot6(height), FT_UInt(dpi.d_x), FT_UInt(dpi.d_y)) == 0)
        return;

    // A face of bitmap strikes only: the strike nearest to the size.
    const float wanted = d_pointSize * 72.0f / dpi.d_y;
    float bestDistance = 99999.0f;
    int best = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
    {
        const float distance = std::fabs(float(face->available_sizes[i].size) / 64.0f - wanted);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    // No strike at all leaves best at -1 and ends in the exception. A width of 0 means the same as
    // the height, and a resolution of 0 means 72 dpi, at which a point is a pixel.
    if (best < 0 || FT_Set_Char_Size(face, 0, face->available_sizes[best].size, 0, 0) != 0)
        CEGUI_THROW(GenericException("The font '" + d_name + "' cannot be rasterised at a size of " +
                                     formatted("%g", d_pointSize) + " points, and cannot be used."));
}

void FullFreeTypeFont::readMetrics()
{
    const FT_Face face = d_face;
    if (FT_IS_SCALABLE(face))
    {
        // y_scale is a 16.16 factor from font units to 64ths of a pixel, hence both divisions. For
        // 2048 units to the em at 16 pixels it is 32768, so scale is 0.0078125 and an ascender of
        // 1900 units becomes about 14.8 pixels, without rounding.
        const float scale = float(face->size->metrics.y_scale) / 65536.0f / 64.0f;
        d_ascender = float(face->ascender) * scale;
        d_descender = float(face->descender) * scale;
        d_height = float(face->height) * scale;
    }
    else
    {
        d_ascender = float(face->size->metrics.ascender) / 64.0f;
        d_descender = float(face->size->metrics.descender) / 64.0f;
        d_height = float(face->size->metrics.height) / 64.0f;
    }
    // A line spacing given in the font definition replaces the face's height as it stands, without
    // auto scaling.
    if (d_lineSpacing > 0.0f)
        d_height = d_lineSpacing;
}

void FullFreeTypeFont::freeGlyphData()
{
    // Glyphs, images and textures are made only while a face is open, so without one there is
    // nothing to release and a repeated call does nothing.
    if (d_face == nullptr)
        return;
    d_cp_map.clear();
    d_glyphImages.clear();
    Renderer* renderer = System::getSingleton().getRenderer();
    for (Texture* texture : d_glyphTextures)
        renderer->destroyTexture(*texture);
    // Lowering the shared count lets other fonts that ran into the limit open textures again.
    g_liveGlyphTextures -= d_glyphTextures.size();
    d_glyphTextures.clear();
    d_currentTextureFull = false;
    d_variantSets.clear();
    // It points into the sets just cleared. Left as it was, the next getGlyphData with the same
    // key would use a dead set.
    d_lastVariantSet = nullptr;
    d_variantsRefused = false;
    d_unsupportedBitmaps.clear();
    FT_Done_Face(d_face);
    d_face = nullptr;
    // The null makes the next rasterised glyph open a new texture.
    d_currentTexture = nullptr;
}

std::size_t FullFreeTypeFont::liveGlyphTextureCount()
{
    return g_liveGlyphTextures;
}

bool FullFreeTypeFont::openGlyphTexture() const
{
    // Glyphs of many distinct characters at a large size would open textures until memory ran out.
    if (g_liveGlyphTextures >= MaxGlyphTextures)
    {
        // The exchange logs the refusal once per font, until the font opens a texture again or is
        // rebuilt.
        if (!std::exchange(d_currentTextureFull, true))
            ZEPH_LOG_ERROR("[GUI] Font '%s': the fonts hold %d glyph textures; its further glyphs are not drawn",
                           d_name.c_str(), int(MaxGlyphTextures));
        return false;
    }
    Texture& texture = System::getSingleton().getRenderer()->createTexture(
        d_name + "_auto_glyph_images_" + decimal(g_glyphTextures++),
        Sizef(float(GlyphTextureSize), float(GlyphTextureSize)));
    // The geometry buffers draw glyph textures with the font material.
    if (auto* guiTexture = dynamic_cast<GUI::GUITexture*>(&texture))
        guiTexture->setKind(GUI::GUITexture::GlyphTextureKind);
    d_glyphTextures.push_back(&texture);
    ++g_liveGlyphTextures;
    d_currentTexture = &texture;
    d_currentTextureFull = false;
    return true;
}

BasicImage* FullFreeTypeFont::emptyImage(utf32 codepoint) const
{
    // The glyph holds only a plain pointer; d_glyphImages owns the image until freeGlyphData. Its
    // zero size draws no quad. The caller must have a current texture.
    d_glyphImages.push_back(std::make_unique<BasicImage>(decimal(codepoint), d_currentTexture,
                                                         Rectf(0.0f, 0.0f, 0.0f, 0.0f), Vector2f(0.0f, 0.0f),
                                                         ASM_Disabled, d_nativeResolution));
    return d_glyphImages.back().get();
}

bool FullFreeTypeFont::packCell(std::uint32_t width, std::uint32_t height) const
{
    // Cells fill a row from left to right, then a new row starts below the tallest cell. In a
    // texture 256 wide, with the pen at (250, 2), d_rowBottom 20 and a cell of 12 x 14, 262 is too
    // wide; 20 + 14 still fits, so the pen moves to (2, 20) and d_rowBottom becomes 34. A new
    // texture is not checked for fit: refuseOversized must have passed the glyph before.
    const std::uint32_t bottom = std::max(d_rowBottom, d_penY + height);
    if (d_penX + width > GlyphTextureSize || bottom > GlyphTextureSize)
    {
        if (bottom + height > GlyphTextureSize)
        {
            if (!openGlyphTexture())
                return false;
            d_penY = d_rowBottom = 2;
        }
        else
        {
            d_penY = d_rowBottom = bottom;
        }
        d_penX = 2;
    }
    else
    {
        d_rowBottom = bottom;
    }
    // A glyph that opens a row counts for that row.
    d_rowBottom = std::max(d_rowBottom, d_penY + height);
    return true;
}

const FontGlyph* FullFreeTypeFont::getGlyphData(utf32 codepoint, float border_width, int bold_weight,
                                                bool flag) const
{
    if (d_face == nullptr || codepoint > LargestCodepoint)
        return nullptr;
    // With the width held to 511, its part of the key is at most 8176, below the flag's 8192, and
    // the weight starts at 16384. Width 2 with weight 0 gives 32 + 16384 = 16416; weight -1 gives
    // 32. Widths within the same sixteenth of a pixel share a key, and so a glyph.
    border_width = checkedBorderWidth(border_width);
    // Unsigned, so that any weight gives a key (the weight's part wraps as the unsigned field does).
    const int key = int((flag ? 8192u : 0u) | unsigned(border_width * 16.0f) | (16384u * (unsigned(bold_weight) + 1u)));
    // Text asks for one variant glyph after glyph: the last set found is kept at hand.
    if (d_lastVariantSet == nullptr || key != d_lastVariantKey)
    {
        auto found = d_variantSets.find(key);
        if (found == d_variantSets.end())
        {
            // Each variant holds a slot for every code point and glyphs of its own: a border
            // width a script steps through every frame would otherwise add them for ever.
            if (d_variantSets.size() >= MaxVariants)
            {
                if (!std::exchange(d_variantsRefused, true))
                    ZEPH_LOG_ERROR("[GUI] Font '%s': more than %d border widths and weights drawn; the glyphs of "
                                   "further ones are not drawn",
                                   d_name.c_str(), int(MaxVariants));
                return nullptr;
            }
            found = d_variantSets.emplace(key, GlyphSlots(std::size_t(LargestCodepoint) + 1)).first;
        }
        d_lastVariantKey = key;
        d_lastVariantSet = &found->second;
    }
    GlyphSlots& slots = *d_lastVariantSet;
    std::unique_ptr<FontGlyph>& slot = slots[codepoint];
    if (slot != nullptr)
        return slot.get();
    // Refused as a missing character until a font gives textures back.
    if (d_currentTextureFull && g_liveGlyphTextures >= MaxGlyphTextures)
        return nullptr;

    // A filled slot is final, even for a glyph that failed to load, so a character is not tried
    // again on each draw.
    slot = std::make_unique<FontGlyph>();
    const bool loaded = rasteriseGlyph(codepoint, *slot, border_width, bold_weight);
    if (slot->getImage() == nullptr && d_currentTextureFull)
    {
        // Only a lack of textures empties the slot again, so that the character can be tried
        // later.
        slot.reset();
        return nullptr;
    }
    if (loaded)
    {
        // FreeType's slot still holds the glyph just loaded.
        const FT_GlyphSlot loaded = d_face->glyph;
        FT_BBox box;
        FT_Outline_Get_CBox(&loaded->outline, &box);
        // The wider of ink and advance, so that a thickened glyph does not run into the next one.
        // An ink box of 610 units is 9.53 pixels, rounded up to 10, and wins over an advance of
        // 576 units, 9 pixels. The border is not in this box, as only a copy is stroked.
        slot->setAdvance(std::max(std::ceil(float(box.xMax - box.xMin) / 64.0f), float(loaded->advance.x) / 64.0f));
    }
    slot->setValid(true);
    return slot.get();
}

bool FullFreeTypeFont::refuseOversized(utf32 codepoint, FontGlyph& glyph, std::uint64_t width, std::uint64_t rows) const
{
    // The 4 are the two margin pixels on either side, so a glyph of exactly GlyphTextureSize - 4
    // still fits. The sums are 64-bit and cannot wrap for 32-bit bitmap sizes.
    if (width + 4 <= GlyphTextureSize && rows + 4 <= GlyphTextureSize)
        return false;
    ZEPH_LOG_WARNING("[GUI] Font '%s', code point %u: the glyph of %llu x %llu pixels is larger than a glyph texture.",
                     d_name.c_str(), unsigned(codepoint), static_cast<unsigned long long>(width),
                     static_cast<unsigned long long>(rows));
    glyph.setImage(emptyImage(codepoint));
    return true;
}

bool FullFreeTypeFont::rasteriseGlyph(utf32 codepoint, FontGlyph& glyph, float border_width, int bold_weight) const
{
    // The result tells getGlyphData whether the face's slot holds this glyph, so that its outline
    // and advance may be read. It is not a sign of success: a failure after loading returns true
    // without an image, and the glyph then keeps its room but draws nothing.
    if (d_currentTexture == nullptr && !openGlyphTexture())
        return false;
    if (glyph.getImage() != nullptr)
        return false;

    const FT_Face face = d_face;
    const FT_Int32 flags = d_antiAliased ? FT_LOAD_NO_AUTOHINT : (FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_MONO);
    if (FT_Load_Char(face, codepoint, flags) != 0)
    {
        // FreeType's slot may still hold another glyph: this one takes no room.
        glyph.setImage(emptyImage(codepoint));
        return false;
    }
    // Only a real weight thickens: -1 is "not bold".
    if (bold_weight > 0)
        FT_Outline_Embolden(&face->glyph->outline, FT_Pos(bold_weight) * 64);

    // Stroking and rendering work on this copy, leaving the face's slot intact for the bearings
    // below and the advance in getGlyphData. Every way out from here has to release it.
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(face->glyph, &copy) != 0)
        return true;
    if (border_width != 0.0f)
    {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(g_library, &stroker) != 0)
        {
            FT_Done_Glyph(copy);
            return true;
        }
        FT_Stroker_Set(stroker, FT_Fixed(border_width * 64.0f), FT_STROKER_LINECAP_BUTT, FT_STROKER_LINEJOIN_ROUND, 0);
        // The last argument replaces the copy with the stroked glyph on success; on failure the
        // old copy remains and is released below. The radius is in 64ths of a pixel, so a border
        // of 2 is 128.
        const FT_Error stroked = FT_Glyph_Stroke(&copy, stroker, 1);
        FT_Stroker_Done(stroker);
        if (stroked != 0)
        {
            FT_Done_Glyph(copy);
            return true;
        }
    }
    // Judged by its box before it is drawn too: at a huge point size FreeType would draw, and we
    // copy, a bitmap of gigabytes only for it to be refused.
    FT_BBox box;
    FT_Glyph_Get_CBox(copy, FT_GLYPH_BBOX_PIXELS, &box);
    if (refuseOversized(codepoint, glyph, std::uint64_t(box.xMax - box.xMin), std::uint64_t(box.yMax - box.yMin)))
    {
        FT_Done_Glyph(copy);
        return true;
    }
    if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0)
    {
        FT_Done_Glyph(copy);
        return true;
    }
    FT_Bitmap& bitmap = reinterpret_cast<FT_BitmapGlyph>(copy)->bitmap;
    if (g_bitmapHook)
        g_bitmapHook(bitmap);
    const std::uint32_t width = bitmap.width;
    const std::uint32_t rows = bitmap.rows;

    std::vector<std::uint8_t> pixels;
    if (!copyBitmap(bitmap, pixels))
    {
        // 2- and 4-bit strikes and colour bitmaps come with some font files: such a glyph shows
        // nothing but keeps its room, and is told of once.
        if (d_unsupportedBitmaps.insert(codepoint).second)
            ZEPH_LOG_WARNING("[GUI] Font '%s', code point %u: the glyph could not be drawn because the pixel mode "
                             "is unsupported.",
                             d_name.c_str(), unsigned(codepoint));
        glyph.setImage(emptyImage(codepoint));
        FT_Done_Glyph(copy);
        return true;
    }
    // Checked again with the real bitmap, whose size may differ from the box, not least because
    // the hook has run.
    if (refuseOversized(codepoint, glyph, width, rows))
    {
        FT_Done_Glyph(copy);
        return true;
    }

    if (!packCell(width + 2, rows + 2))
    {
        FT_Done_Glyph(copy);
        return false;
    }
    // The buffer covers the cell and its margins, starting two pixels before the pen. The pen
    // advances by only width + 2, so neighbouring glyphs share their transparent margin.
    d_currentTexture->blitFromMemory(pixels.data(), Rectf(float(d_penX - 2), float(d_penY - 2),
                                                          float(d_penX + width + 2), float(d_penY + rows + 2)));
    // These are the bearings of the plain glyph, without the border, so a bordered image starts at
    // the same offset as the plain one; drawText makes up for it with its gap. The vertical
    // bearing points up and the screen's y down, hence the minus.
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    d_glyphImages.push_back(std::make_unique<BasicImage>(
        d_name + decimal(codepoint), d_currentTexture,
        Rectf(float(d_penX - 1), float(d_penY - 1), float(d_penX + width + 1), float(d_penY + rows + 1)),
        Vector2f(float(metrics.horiBearingX) / 64.0f, -float(metrics.horiBearingY) / 64.0f), ASM_Disabled,
        d_nativeResolution));
    glyph.setImage(d_glyphImages.back().get());
    d_penX += width + 2;
    FT_Done_Glyph(copy);
    return true;
}

float FullFreeTypeFont::drawText(GeometryBuffer& buffer, const String& text, const Vector2f& position,
                                 const Rectf* /*clip_rect*/, const ColourRect& colours, float space_extra,
                                 float x_scale, float y_scale, bool border, const ColourRect& border_colours,
                                 float border_width, int bold_weight) const
{
    auto* guiBuffer = dynamic_cast<GUI::GUIGeometryBuffer*>(&buffer);
    // The mode is put back only if it was switched here, so a caller already in text mode stays in
    // it.
    const bool textModeSwitched = guiBuffer != nullptr && !guiBuffer->isTextMode();
    if (textModeSwitched)
        guiBuffer->setTextMode(true);

    float gap = 0.0f;
    if (border && border_width >= 0.5f)
    {
        drawTextLine(buffer, text, position, border_colours, space_extra, x_scale, y_scale, border_width, bold_weight);
        // The bordered glyphs, drawn first and so underneath, are wider by the border on each side
        // but start at the same offset. Moving the text by the rounded-up width, 2 pixels for a
        // border of 1.5, sets it inside them. The returned end includes this shift.
        gap = std::ceil(border_width);
    }
    const float end = drawTextLine(buffer, text, Vector2f(position.d_x + gap * x_scale, position.d_y + gap * y_scale),
                                   colours, space_extra, x_scale, y_scale, 0.0f, bold_weight);

    if (textModeSwitched)
        guiBuffer->setTextMode(false);
    return end;
}

float FullFreeTypeFont::drawTextLine(GeometryBuffer& buffer, const String& text, const Vector2f& position,
                                     const ColourRect& colours, float space_extra, float x_scale, float y_scale,
                                     float border_width, int bold_weight) const
{
    const float bonus = widensBold(bold_weight) ? 1.0f : 0.0f;
    float x = position.d_x;
    unsigned int columns = 0;
    for (std::size_t i = 0; i < text.length(); ++i)
    {
        const utf32 codepoint = text[i];
        const FontGlyph* glyph = getGlyphData(codepoint == '\t' ? utf32(' ') : codepoint, border_width, bold_weight,
                                              false);
        if (glyph == nullptr)
            continue;
        float left = x;
        if (const Image* image = glyph->getImage())
        {
            const Vector2f& offset = image->getRenderedOffset();
            const Sizef& size = image->getRenderedSize();
            // This term is zero at a scale of 1; at 2 it adds the offset once more. The 1 taken
            // from the top below makes up for the transparent row each image includes above its
            // ink.
            left = x + offset.d_x * (x_scale - 1.0f);
            const float top = position.d_y + d_ascender * y_scale - 1.0f + offset.d_y * (y_scale - 1.0f);
            // An image of its transparent margin alone (a space) would add an invisible quad.
            if (size.d_width > 2.0f && size.d_height > 2.0f)
                image->renderTexArea(buffer,
                                     Rectf(left, top, left + size.d_width * x_scale, top + size.d_height * y_scale),
                                     nullptr, image->getSourceArea(), colours);
        }
        const float advance = (glyph->getAdvance() + bonus) * x_scale;
        columns += codepoint > 255 ? 2 : 1;
        x = left + advance;
        if (codepoint == ' ')
        {
            x += space_extra;
        }
        else if (codepoint == '\t')
        {
            // A tab reaches the next column of four; a wide character takes two.
            const unsigned int r = columns % 4;
            if (r != 0)
            {
                columns += 4 - r;
                x += float(9 - 2 * int(r)) * advance;
            }
        }
    }
    return x;
}

float FullFreeTypeFont::getTextExtent(const String& text, const Window* window, float x_scale, int bold_weight) const
{
    const float borderWidth = window != nullptr ? window->getBorderWidth() : 0.0f;
    const int weight = resolveBoldWeight(bold_weight, window);
    const float scale = (window != nullptr ? window->getTextScale() : 1.0f) * x_scale;
    const float bonus = widensBold(weight) ? 1.0f : 0.0f;
    float pen = 0.0f;
    float width = 0.0f;
    for (std::size_t i = 0; i < text.length(); ++i)
    {
        // Measuring rasterises missing glyphs just as drawing does, so it also uses up textures
        // and variants.
        const FontGlyph* glyph = getGlyphData(text[i], borderWidth, weight, false);
        if (glyph == nullptr)
            continue;
        const Image* image = glyph->getImage();
        const float reach = image != nullptr ? image->getRenderedOffset().d_x + image->getRenderedSize().d_width : 0.0f;
        // Ink can reach past the advance. With the pen at 20, an offset of 1, an image 12 wide and
        // an advance of 10, the ink ends at 33 and the pen at 30, so the answer is 33.
        width = std::max(width, scale * reach + pen);
        pen += scale * (glyph->getAdvance() + bonus);
    }
    return std::max(pen, width);
}

void FullFreeTypeFont::writeXMLToStream_impl(XMLSerializer& xml_stream) const
{
    xml_stream.attribute(Font_xmlHandler::FontSizeAttribute, formatted("%g", d_pointSize));
    // Written only when it differs from the constructor's default of true, which a missing
    // attribute reads back as; a line spacing of 0 is left out in the same way.
    if (!d_antiAliased)
        xml_stream.attribute(Font_xmlHandler::FontAntiAliasedAttribute, "false");
    if (d_lineSpacing > 0.0f)
        xml_stream.attribute(Font_xmlHandler::FontLineSpacingAttribute, formatted("%g", d_lineSpacing));
}

void FullFreeTypeFont::onRenderSizeChanged(FontEventArgs& args)
{
    // A font without a face has no glyphs to lay out again, so the event is not passed on.
    if (d_face != nullptr)
        Font::onRenderSizeChanged(args);
}
}
