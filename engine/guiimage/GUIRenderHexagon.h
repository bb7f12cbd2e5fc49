#pragma once

#include "engine/gui/GUIString.h"
#include "engine/guiimage/ImageBuffer.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

#include <cstdint>

namespace ZEPH
{
class GUIImage;
class GUIImageWindow;
class GUIImageset;

// The isometric block of a widget: a top, a side and an optional overlay image, all of the top
// image's imageset (they must share one texture), with one reference to that set and the
// quads last generated. The set is requested as the plain image renderer requests it. Main
// thread.
class GUIRenderHexagon
{
public:
    GUIRenderHexagon() = default;
    GUIRenderHexagon(const GUIRenderHexagon&) = delete;
    GUIRenderHexagon& operator=(const GUIRenderHexagon&) = delete;
    ~GUIRenderHexagon();

    // The top image; another imageset forgets the side and overlay images.
    void SetImageName(const GUIString& name);
    // A side or overlay image of another imageset is refused with a warning.
    void SetImageSideName(const GUIString& name);
    void SetImageOverlayerName(const GUIString& name);
    void ResolveImages();
    // The block's quads in the destination, once the set has loaded and the top image is found,
    // drawn for the window when one is given. True when quads were made.
    bool Draw(const GUIImageWindow* window, const Rect& destination);
    // The quads through the window's transform, material and mask, plain (no brightness, no
    // mirroring).
    void Render(const GUIImageWindow& window) const;
    // Quads made elsewhere in the window's coordinates, kept for RenderGivenQuads, which draws
    // them moved to the screen.
    void SetQuads(const ImageBufferList& quads) { m_givenQuads = quads; }
    void RenderGivenQuads(const GUIImageWindow& window);

    void SetColours(const Color& top, const Color& side, const Color& overlay);
    void SetHeightFraction(float fraction) { m_fHeightFraction = fraction; }
    bool HasImage() const { return m_bHasImage; }
    const ImageBufferList& GetQuads() const { return m_quads; }
    GUIImageset* GetImageset() const { return m_pImageset; }
    const GUIString& GetSideName() const { return m_side.name; }
    const GUIString& GetTopName() const { return m_topName; }
    const GUIString& GetOverlayerName() const { return m_overlay.name; }
    const Color& GetTopColour() const { return m_topColour; }
    const Color& GetSideColour() const { return m_sideColour; }
    const Color& GetOverlayColour() const { return m_overlayColour; }

private:
    // One of the side and overlay images.
    struct Layer
    {
        GUIString name;
        GUIString part;
        const GUIImage* image = nullptr;
    };
    void setLayerName(Layer& layer, const GUIString& name);
    void releaseImageset();
    void resolve(Layer& layer) const;

    GUIString m_topName;
    GUIString m_imagesetName;
    GUIImageset* m_pImageset = nullptr;
    GUIString m_topPart;
    const GUIImage* m_pTopImage = nullptr;
    // The set's images version when the images were looked up: any other means they may be freed.
    std::uint32_t m_nImagesVersion = 0;
    Layer m_side;
    Layer m_overlay;
    Color m_topColour{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_sideColour{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_overlayColour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fHeightFraction = 1.0f;
    bool m_bHasImage = false;
    ImageBufferList m_givenQuads;
    ImageBufferList m_quads;
};
}
