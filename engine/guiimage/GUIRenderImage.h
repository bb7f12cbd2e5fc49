#pragma once

#include "engine/gui/GUIString.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/ImageBuffer.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <cstdint>

namespace ZEPH
{
class GUIImageWindow;
class GUIImageset;

// The image of an image-showing widget: its name ("set:... image:..."), one reference to its
// imageset and the quads last generated for it. The set is read on the stream thread while it
// runs; the image is looked up at the next draw once the set is loaded. A set given up (a new
// name in another set, or the renderer's end) goes to the imageset manager's release queue.
// Main thread.
class GUIRenderImage
{
public:
    enum FillType : std::int32_t
    {
        FT_NONE = 0,
        FT_TOP_BOTTOM = 1,
        FT_LEFT_RIGHT = 2,
        FT_NINE_GRID = 3,
    };

    GUIRenderImage() = default;
    GUIRenderImage(const GUIRenderImage&) = delete;
    GUIRenderImage& operator=(const GUIRenderImage&) = delete;
    ~GUIRenderImage();

    // The engine's start option that lets hidden widgets give up their imagesets, keeping only
    // the image name until shown again.
    static void setReleaseHiddenImages(bool release) { s_bReleaseHiddenImages = release; }
    static bool releasesHiddenImages() { return s_bReleaseHiddenImages; }

    void SetImageName(const GUIString& name);
    // Only with the release option: hiding gives up the set, showing asks for it again.
    void SetActive(bool active);
    void ResolveImage();
    // (0, 0) without a resolved image.
    Vector2 GetImageSize() const;

    // A plain quad of the image, after loading the set at once where it can be, drawn for the
    // window when one is given. Without a set or an image the quads are emptied, so none refers
    // to a set that may be released. True when a quad was made.
    bool DrawColoured(const GUIImageWindow* window, const Rect& destination, std::uint32_t colour, float angleZ,
                      float angleY, float angleX, const Rect* clip, std::int32_t mirrorType, std::uint32_t brightness);
    // The stretched quads of a loaded set, drawn for the window; without a window, or for a fill
    // type outside 1 to 3, none are made.
    bool DrawFill(const GUIImageWindow* window, const Rect& destination, std::uint32_t colour, std::int32_t fillType,
                  const StretchOffset& insets, float angleZ, float angleY, float angleX, const Rect* clip,
                  std::int32_t mirrorType, std::uint32_t brightness);
    // Hands the quads to their imagesets' DrawQuad through the window's transform, material
    // and mask.
    void Render(const GUIImageWindow& window) const;

    const ImageBufferList& GetQuads() const { return m_quads; }
    const GUIString& GetImageName() const { return m_imageName; }
    GUIImageset* GetImageset() const { return m_pImageset; }
    // Null once the set undefined the image since it was resolved, until a draw resolves it again.
    const GUIImage* GetImage() const;
    bool IsActive() const { return m_bActive; }

private:
    void releaseImageset();

    static inline bool s_bReleaseHiddenImages = false;

    bool m_bActive = true;
    GUIString m_pendingName;
    GUIString m_imageName;
    GUIString m_imagesetName;
    GUIString m_imagePart;
    GUIImageset* m_pImageset = nullptr;
    const GUIImage* m_pImage = nullptr;
    // The set's images version when m_pImage was looked up: any other means it may be freed.
    std::uint32_t m_nImagesVersion = 0;
    ImageBufferList m_quads;
};
}
