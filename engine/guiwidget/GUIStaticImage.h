#pragma once

#include "engine/guiimage/GUIRenderHexagon.h"
#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/memory/String.h"
#include "engine/resource/ResourceDownload.h"

namespace ZEPH
{
class GUIStaticImageEvent;
class Texture;

// The picture: an imageset image (with an optional overlay image on top), a texture file of
// the resources loaded on the stream thread, a remote image the image manager downloads into its
// cache, or a hexagon block. Fires no events of its own.
class GUIStaticImage : public GUIWindow
{
public:
    GUIStaticImage(const GUIWindowType& type, const GUIString& name);
    ~GUIStaticImage() override;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    void UpdateSelf(std::uint32_t elapsed) override;
    void OnVisibilityChanged() override;

    // A resource file becomes a texture ("_china.png" in place of ".png" where the "IsChina"
    // global property asks and that file exists); any other name is an imageset image, and a
    // missing resource the download service fetches is shown once it has arrived.
    void SetImage(const GUIString& name);
    // An address of a picture that is not a GIF: kept as given, "https" included, and downloaded
    // by the image manager unless it has it.
    void SetImageUrl(const GUIString& url);
    // An imageset image drawn on top; the name of a resource file is kept but draws nothing.
    void SetOverlayImage(const GUIString& name);
    void SetOverlayColor(const Color& colour) { m_overlayColour = colour; }
    // Releases the texture at once and forgets the image name.
    void ReleaseTexture();
    // The part of the texture shown: left, top, right and bottom in 0..1.
    void ClipTexture(const Rect& uv) { m_textureUV = uv; }
    const GUIString& GetImageName() const { return m_imageName; }
    const GUIString& GetImageUrl() const { return m_imageUrl; }
    bool IsUrlPending() const { return m_bUrlPending; }
    void SetHexagonImage(const GUIString& top, const GUIString& side);
    void SetHexagonTopColor(const Color& colour);
    void SetHexagonSideColor(const Color& colour);
    void SetHexagonRenderHeight(float height) { m_hexagon.SetHeightFraction(height); }
    void SetRenderAsBlock(bool block) { m_bRenderAsBlock = block; }
    void SetVertexData(const ImageBufferList& quads) { m_hexagon.SetQuads(quads); }
    Texture* GetTexture() const { return m_pTexture; }
    const GUIRenderImage& GetRenderImage() const { return m_image; }
    const GUIRenderImage& GetOverlayRenderImage() const { return m_overlay; }
    GUIStaticImageEvent* GetDownloadWait() const { return m_pDownloadWait; }
    // The wait ends or goes.
    void ForgetDownloadWait(const GUIStaticImageEvent* wait)
    {
        if (m_pDownloadWait == wait)
            m_pDownloadWait = nullptr;
    }

private:
    // Delayed: through the texture manager's release pool.
    void ReleaseHeldTexture();
    // A texture file, or a file of the image cache (cacheFile), taken from the texture manager.
    void UseTextureFile(const String& name, bool cacheFile);
    // A texture of the name the texture manager holds already, with a reference of the image's.
    bool UseHeldTexture(const String& name);
    void FinishTexture();
    void RequestTextureLoad();
    void ClearAfterFailedLoad();
    void LoadFromCacheFile(const GUIString& path);
    void DrawTextureQuad();
    // A download of the name started: the image waits for it unless it waits already.
    void WaitForDownload(const GUIString& name);

    GUIRenderImage m_image;
    GUIRenderImage m_overlay;
    GUIRenderHexagon m_hexagon;
    GUIString m_imageName;
    GUIString m_overlayName;
    GUIString m_imageUrl;
    Color m_overlayColour{1.0f, 1.0f, 1.0f, 1.0f};
    Rect m_textureUV{0.0f, 0.0f, 1.0f, 1.0f};
    Texture* m_pTexture = nullptr;
    ResourceDownload m_download;
    // The one outstanding wait, owned by the stream thread's queue.
    GUIStaticImageEvent* m_pDownloadWait = nullptr;
    std::int32_t m_mirroredWrapping = 0;
    bool m_bRenderAsBlock = false;
    bool m_bUrlPending = false;
    // Set by the stream thread's step when the file could not be read; read on the main thread.
    bool m_bTextureUnreadable = false;
};
}
