#pragma once

#include <CEGUI/Size.h>
#include <CEGUI/String.h>
#include <CEGUI/Texture.h>
#include <CEGUI/Vector.h>

#include <cstdint>

namespace ZEPH
{
class Texture;
}

namespace GUI
{
// The GUI library's texture over an engine texture, which it owns or merely wraps (a render
// target's colour texture), with the mask texture of the masked GUI materials and the kind that
// tells the geometry buffers to draw glyph pages with the font material. Main thread only.
class GUITexture : public CEGUI::Texture
{
public:
    // d_kind of a font's glyph pages.
    static constexpr std::int32_t GlyphTextureKind = 1;

    explicit GUITexture(const CEGUI::String& name);
    ~GUITexture() override;
    GUITexture(const GUITexture&) = delete;
    GUITexture& operator=(const GUITexture&) = delete;

    const CEGUI::String& getName() const override { return d_name; }
    const CEGUI::Sizef& getSize() const override { return d_size; }
    const CEGUI::Sizef& getOriginalDataSize() const override { return d_dataSize; }
    const CEGUI::Vector2f& getTexelScaling() const override { return d_texelScaling; }
    // Loading goes through the renderer's texture manager and the image codec, which this
    // texture does not reach yet: both raise CEGUI::RendererException.
    void loadFromFile(const CEGUI::String& filename, const CEGUI::String& resourceGroup) override;
    void loadFromMemory(const void* buffer, const CEGUI::Sizef& bufferSize, PixelFormat pixelFormat) override;
    // RGBA pixels of the area into level 0 of the engine texture.
    void blitFromMemory(const void* sourceData, const CEGUI::Rectf& area) override;
    void blitToMemory(void* targetData) override;
    bool isPixelFormatSupported(const PixelFormat fmt) const override;

    // Wraps an engine texture owned elsewhere, or detaches with null; an owned texture that
    // differs is released first.
    void setTexture(ZEPH::Texture* texture, const CEGUI::Sizef& size);
    ZEPH::Texture* getTexture() const { return d_texture; }
    bool isExternal() const { return d_isExternal; }
    void updateTexelScaling();

    // Not owned.
    void setMaskTexture(ZEPH::Texture* mask) { d_maskTexture = mask; }
    ZEPH::Texture* getMaskTexture() const { return d_maskTexture; }

    void setKind(std::int32_t kind) { d_kind = kind; }
    std::int32_t getKind() const { return d_kind; }
    bool isGlyphTexture() const { return d_kind == GlyphTextureKind; }

private:
    void releaseOwnedTexture();

    CEGUI::Sizef d_size{0.0f, 0.0f};
    CEGUI::Sizef d_dataSize{0.0f, 0.0f};
    CEGUI::Vector2f d_texelScaling{0.0f, 0.0f};
    CEGUI::String d_name;
    ZEPH::Texture* d_texture = nullptr;
    ZEPH::Texture* d_maskTexture = nullptr;
    bool d_isExternal = false;
    std::int32_t d_kind = 0;
};
}
