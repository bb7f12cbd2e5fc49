#include "engine/guifont/GUIGlyphAtlas.h"

#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/image/PixelBox.h"
#include "engine/math/Rect.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <string>

namespace ZEPH
{
GUIGlyphAtlas::~GUIGlyphAtlas()
{
    GUIImagesetManager* imagesets = GUIImagesetManager::Instance();
    if (imagesets == nullptr)
        return;
    for (GUIImageset* page : m_pages)
        imagesets->releaseResource(page, true);
}

GUIString GUIGlyphAtlas::GlyphImageName(std::uint32_t fontId, std::uint16_t codeUnit)
{
    GUIString name("Font");
    name.push_back(static_cast<GUIString::value_type>(fontId >> 16));
    name.push_back(static_cast<GUIString::value_type>(fontId & 0xFFFFu));
    name.push_back(u'-');
    name.push_back(codeUnit);
    return name;
}

void GUIGlyphAtlas::NewPage()
{
    if (GUIImagesetManager* imagesets = GUIImagesetManager::Instance())
    {
        const String name = ("GlyphAtlas-" + std::to_string(m_pages.size())).c_str();
        if (GUIImageset* page = imagesets->CreateManual(name, PageSize))
        {
            m_pCurrentPage = page;
            m_pages.push_back(page);
        }
    }
    m_nCursorX = 0;
    m_nRowTop = 0;
    m_nRowBottom = 0;
}

GUIImage* GUIGlyphAtlas::AddGlyph(const GUIString& name, std::int32_t width, std::int32_t height,
                                  const std::uint8_t* pixels, const Vector2& offset)
{
    if (width > PageSize || height > PageSize || width < 0 || height < 0)
        return nullptr;
    if (m_pCurrentPage == nullptr || m_nRowTop + height > PageSize ||
        (m_nCursorX + width > PageSize && m_nRowBottom + height > PageSize))
        NewPage();
    if (m_pCurrentPage == nullptr)
        return nullptr;
    if (m_nCursorX + width > PageSize)
    {
        m_nRowTop = m_nRowBottom;
        m_nCursorX = 0;
    }
    const std::int32_t x = m_nCursorX;
    const std::int32_t y = m_nRowTop;
    GUIImage* image = m_pCurrentPage->DefineImage(name, Rect(float(x), float(y), float(x + width), float(y + height)),
                                                  offset);
    if (Texture* texture = m_pCurrentPage->GetTexture(); texture != nullptr && width > 0 && height > 0)
    {
        PixelBox box(std::uint32_t(width), std::uint32_t(height), 1, PF_A8_UNORM, const_cast<std::uint8_t*>(pixels));
        box.left = std::uint32_t(x);
        box.top = std::uint32_t(y);
        box.right = std::uint32_t(x + width);
        box.bottom = std::uint32_t(y + height);
        texture->updateSubRect(0, box, pixels, false);
    }
    m_nCursorX += width + 1;
    m_nRowBottom = std::max(m_nRowBottom, y + height + 1);
    if (m_nCursorX >= PageSize)
    {
        m_nCursorX = 0;
        m_nRowTop = m_nRowBottom;
    }
    return image;
}

GUIImage* GUIGlyphAtlas::AddEmptyGlyph(const GUIString& name)
{
    if (m_pCurrentPage == nullptr)
        NewPage();
    if (m_pCurrentPage == nullptr)
        return nullptr;
    return m_pCurrentPage->DefineImage(name, Rect(0, 0, 0, 0), Vector2(0.0f, 0.0f));
}
}
