#pragma once

#include "client/gui/CeguiExt.h"

#include "engine/resource/ResourceDownload.h"

#include <CEGUI/Size.h>
#include <CEGUI/String.h>
#include <CEGUI/Texture.h>
#include <CEGUI/Vector.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace CEGUI
{
class Image;
class RawDataContainer;
}

namespace ZEPH
{
class Texture;
}

namespace GUI
{
class GUIRenderer;

// The GUI library's texture over an engine texture, which it owns or merely wraps (a render
// target's colour texture), with the mask texture of the masked GUI materials and the kind that
// tells the geometry buffers to draw glyph pages with the font material. A texture named by an
// http or https address is fetched in the background through the engine's image cache and loaded
// when the picture arrives. Main thread only.
class GUITexture : public CEGUI::Texture, public ZEPH::ResourceDownload
{
public:
    // d_kind of a font's glyph pages.
    static constexpr std::int32_t GlyphTextureKind = 1;
    // Usage flags of every engine texture made here.
    static constexpr std::uint32_t EngineUsage = 36;
    // Decoded when a picture does not decode, from the "_textures_" group.
    static constexpr const char* DefaultImageName = "def_image.png";
    static constexpr const char* DefaultImageGroup = "_textures_";

    // Without an engine texture; a texture made without a renderer only wraps engine textures
    // (its size checks use the texture manager's maximum).
    explicit GUITexture(const CEGUI::String& name);
    GUITexture(GUIRenderer& owner, const CEGUI::String& name);
    // A file through the library's resource provider, or a picture downloaded in the background
    // when the name holds "http://" or "https://".
    GUITexture(GUIRenderer& owner, const CEGUI::String& name, const CEGUI::String& filename,
               const CEGUI::String& resourceGroup);
    // An empty engine texture of the size raised to powers of two; "size too big" beyond the
    // renderer's maximum.
    GUITexture(GUIRenderer& owner, const CEGUI::String& name, const CEGUI::Sizef& size);
    ~GUITexture() override;
    GUITexture(const GUITexture&) = delete;
    GUITexture& operator=(const GUITexture&) = delete;

    // The extended library's reference-count notifications; nothing to do here.
    virtual void onReferenceGained() GUI_CEGUI_EXT_OVERRIDE {}
    virtual void onReferencesReleased() GUI_CEGUI_EXT_OVERRIDE {}

    const CEGUI::String& getName() const override { return d_name; }
    const CEGUI::Sizef& getSize() const override { return d_size; }
    const CEGUI::Sizef& getOriginalDataSize() const override { return d_dataSize; }
    const CEGUI::Vector2f& getTexelScaling() const override { return d_texelScaling; }
    // A file that does not decode shows "def_image.png" instead; when that fails too an ERROR is
    // logged and nothing is thrown. A file the provider cannot read throws its exception.
    void loadFromFile(const CEGUI::String& filename, const CEGUI::String& resourceGroup) override;
    // PF_RGBA rows from the top, or PF_RGB ones widened to opaque RGBA (exactly width x height x
    // 3 bytes are read); the engine texture is made, or re-created in place, at exactly that size.
    void loadFromMemory(const void* buffer, const CEGUI::Sizef& bufferSize, PixelFormat pixelFormat) override;
    // RGBA pixels (red first) of the area into level 0 of the engine texture.
    void blitFromMemory(const void* sourceData, const CEGUI::Rectf& area) override;
    void blitToMemory(void* targetData) override;
    bool isPixelFormatSupported(const PixelFormat fmt) const override;

    // The extended library's image registry of a texture; null is ignored.
    virtual void addImage(CEGUI::Image* image) GUI_CEGUI_EXT_OVERRIDE;
    virtual void removeImage(CEGUI::Image* image) GUI_CEGUI_EXT_OVERRIDE;
    virtual std::vector<CEGUI::String> getImageNames() const GUI_CEGUI_EXT_OVERRIDE;

    // The download of the picture has ended (main thread): loads it, asks for a redraw and gives
    // the library image of this texture's name the picture's area while it has none.
    void onDownloaded(bool ok) override;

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

    bool isDownloading() const { return d_downloading; }
    const CEGUI::String& getDownloadPath() const { return d_downloadPath; }

    // Asked once a downloaded picture has loaded, so that every library window draws again; the
    // GUI manager installs its redraw request. Without one the library's root windows are
    // invalidated directly.
    static void setRedrawRequest(std::function<void()> request);

    // The web address a texture file name stands for: from its first "http://" or "https://"
    // on; empty when it holds neither.
    static CEGUI::String webAddressOf(const CEGUI::String& filename);

private:
    void startDownload(const CEGUI::String& url);
    // Decodes the bytes through the library's codec; false when it refuses them.
    bool decode(const CEGUI::RawDataContainer& data);
    // The file's bytes from the provider, decoded; false when they do not decode.
    bool decodeFile(const CEGUI::String& filename, const CEGUI::String& resourceGroup);
    // "def_image.png" instead of what did not decode; the ERROR line when that fails too.
    void fallBackToDefaultImage(const CEGUI::String& filename);
    std::uint32_t maxTextureSize() const;
    // Owned storage of one level made with its first pixels (RGBA rows, top first), or blank
    // without them.
    void createEngineTexture(std::uint32_t width, std::uint32_t height, const void* rows = nullptr);
    void releaseOwnedTexture();

    CEGUI::Sizef d_size{0.0f, 0.0f};
    CEGUI::Sizef d_dataSize{0.0f, 0.0f};
    CEGUI::Vector2f d_texelScaling{0.0f, 0.0f};
    GUIRenderer* d_owner = nullptr;
    CEGUI::String d_name;
    ZEPH::Texture* d_texture = nullptr;
    ZEPH::Texture* d_maskTexture = nullptr;
    bool d_isExternal = false;
    std::uint16_t d_format;
    CEGUI::String d_downloadPath;
    CEGUI::String d_downloadGroup;
    bool d_downloading = false;
    std::int32_t d_kind = 0;
    std::set<CEGUI::Image*> d_images;
    // The download's callback holds it weakly: a texture destroyed first is never reached.
    std::shared_ptr<GUITexture*> d_self;
};
}
