#include "client/gui/GUITexture.h"

#include "engine/image/PixelBox.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <CEGUI/Exceptions.h>

namespace GUI
{
GUITexture::GUITexture(const CEGUI::String& name) : d_name(name) {}

GUITexture::~GUITexture()
{
    releaseOwnedTexture();
}

void GUITexture::releaseOwnedTexture()
{
    if (d_texture != nullptr && !d_isExternal)
    {
        if (ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance())
            textures->releaseResource(d_texture, false);
    }
    d_texture = nullptr;
    d_isExternal = false;
}

void GUITexture::loadFromFile(const CEGUI::String&, const CEGUI::String&)
{
    throw CEGUI::RendererException{"loadFromFile unavailable: no texture loading yet", "GUITexture", __LINE__,
                                   "GUI::GUITexture::loadFromFile"};
}

void GUITexture::loadFromMemory(const void*, const CEGUI::Sizef&, PixelFormat)
{
    throw CEGUI::RendererException{"loadFromMemory unavailable: no texture loading yet", "GUITexture", __LINE__,
                                   "GUI::GUITexture::loadFromMemory"};
}

void GUITexture::blitFromMemory(const void* sourceData, const CEGUI::Rectf& area)
{
    if (d_texture == nullptr)
        throw CEGUI::RendererException{"blitFromMemory texture not created!", "GUITexture", 253,
                                       "GUI::GUITexture::blitFromMemory"};
    ZEPH::PixelBox box;
    box.left = static_cast<std::uint32_t>(area.left());
    box.top = static_cast<std::uint32_t>(area.top());
    box.right = static_cast<std::uint32_t>(area.right());
    box.bottom = static_cast<std::uint32_t>(area.bottom());
    box.format = ZEPH::PF_RGBA8_UNORM;
    d_texture->updateSubRect(0, box, sourceData, false);
}

void GUITexture::blitToMemory(void*)
{
    throw CEGUI::RendererException{"unimplemented!", "GUITexture", 261, "GUI::GUITexture::blitToMemory"};
}

bool GUITexture::isPixelFormatSupported(const PixelFormat fmt) const
{
    return fmt == PF_RGB || fmt == PF_RGBA;
}

void GUITexture::setTexture(ZEPH::Texture* texture, const CEGUI::Sizef& size)
{
    if (texture != d_texture)
        releaseOwnedTexture();
    d_texture = texture;
    d_isExternal = texture != nullptr;
    d_size = size;
    d_dataSize = size;
    updateTexelScaling();
}

void GUITexture::updateTexelScaling()
{
    d_texelScaling.d_x = d_size.d_width != 0.0f ? 1.0f / d_size.d_width : 0.0f;
    d_texelScaling.d_y = d_size.d_height != 0.0f ? 1.0f / d_size.d_height : 0.0f;
}
}
