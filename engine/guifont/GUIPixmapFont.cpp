/*
 * Builds a font from a mapping file that names imagesets and ties code units to images in them.
 * The constructor reads the file once; each entry goes through DefineMapping, which fills the
 * glyph table and widens the font's vertical metrics. A file that cannot be opened or parsed is
 * logged and adds no mappings.
 */
#include "engine/guifont/GUIPixmapFont.h"

#include "engine/guifont/GUIPixmapFontFile.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
GUIPixmapFont::GUIPixmapFont(const GUIString& name, const GUIString& mappingFile)
    : GUIFont(name, mappingFile, FT_PIXMAP)
{
    resetGlyphTable(0);
    readMappingFile();
}

GUIPixmapFont::~GUIPixmapFont()
{
    if (GUIImagesetManager* imagesets = GUIImagesetManager::Instance())
        for (GUIImageset* imageset : m_imagesets)
            imagesets->pushbackReleaseImageset(imageset);
}

void GUIPixmapFont::readMappingFile()
{
    FileResourceManager* files = FileResourceManager::Instance();
    const String fileName(m_fileName.c_str());
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(fileName) : nullptr;
    if (!stream)
    {
        ZEPH_LOG_ERROR("GUIPixmapFont: mapping file %s not exist", fileName.c_str());
        return;
    }
    const String bytes = stream->readAllAsString();
    GUIPixmapFontFileContent content;
    if (!readGUIPixmapFontFile(bytes.data(), bytes.size(), content))
    {
        ZEPH_LOG_ERROR("GUIPixmapFont: mapping file %s cannot be parsed", fileName.c_str());
        return;
    }
    // The imagesets come before the entries because DefineMapping searches m_imagesets for each
    // image. One that cannot be created is passed over, and entries that need it are then logged
    // and dropped.
    if (GUIImagesetManager* imagesets = GUIImagesetManager::Instance())
        for (const String& imageset : content.imagesets)
            if (GUIImageset* set = imagesets->CreateFromFile(imageset))
                m_imagesets.push_back(set);
    for (const GUIPixmapFontFileContent::Entry& entry : content.entries)
        DefineMapping(entry.codeUnit, GUIString(entry.imageName.c_str()), entry.advance);
}

GUIFontGlyph* GUIPixmapFont::GetGlyphData(std::uint16_t codeUnit)
{
    GUIFontGlyph* glyph = codeUnit <= m_nHighestCodeUnit && codeUnit < m_glyphs.size() ? m_glyphs[codeUnit] : nullptr;
    // The imagesets stay referenced, but each may undefine an image under the glyph.
    if (glyph != nullptr)
        glyph->DropUndefinedImage();
    return glyph;
}

void GUIPixmapFont::DefineMapping(std::uint16_t codeUnit, const GUIString& imageName, float advance)
{
    GUIImage* image = nullptr;
    // Imagesets are searched in file order, so an image name found in two of them comes from the
    // first.
    for (const GUIImageset* imageset : m_imagesets)
        if ((image = imageset->GetImage(imageName)) != nullptr)
            break;
    if (image == nullptr)
    {
        ZEPH_LOG_ERROR("GUIPixmapFont %s: no image %s for code unit %d", m_name.c_str(), imageName.c_str(),
                       int(codeUnit));
        return;
    }
    if (codeUnit > m_nHighestCodeUnit)
        m_nHighestCodeUnit = codeUnit;
    if (m_glyphs.size() < std::size_t(m_nHighestCodeUnit) + 1)
        m_glyphs.resize(std::size_t(m_nHighestCodeUnit) + 1, nullptr);
    // An advance of -1 or NaN means it is taken from the image: a width of 12 and an x offset of
    // 1.5 give 13. Other negative values are used as they are.
    if (advance == -1.0f || std::isnan(advance))
        advance = std::trunc(image->GetWidth() + image->GetOffset().x);
    const Vector2& offset = image->GetOffset();
    // A glyph 14 high with a y offset of -10 reaches 10 above the line and 4 below, so the
    // baseline becomes at least 10 and the descender at most -4. Remapping a code unit never
    // shrinks these.
    m_fBaseline = std::max(m_fBaseline, -offset.y);
    m_fDescender = std::min(m_fDescender, -(image->GetHeight() + offset.y));
    m_fLineSpacing = m_fBaseline - m_fDescender;
    if (m_glyphs[codeUnit] == nullptr)
        ++m_nMappedGlyphs;
    // A second mapping of a code unit replaces the first without being counted again, so a glyph
    // pointer fetched earlier must not be kept across it.
    delete m_glyphs[codeUnit];
    m_glyphs[codeUnit] = new GUIFontGlyph(nullptr, advance, false);
    m_glyphs[codeUnit]->SetTrackedImage(image);
}
}
