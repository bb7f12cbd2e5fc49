#pragma once

#include "engine/gui/ColourRect.h"
#include "engine/gui/GUIString.h"
#include "engine/guiimage/ImageBuffer.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/memory/Ref.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/resource/Resource.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ScriptHandled.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace ZEPH
{
class GUIImage;
class Material;
class Texture;

// One texture with named rectangles on it (the images). It comes from a JSON sprite-sheet
// file (prepare reads the file, load gets the texture), from a blank manual texture that the
// glyph atlas draws into, or from an outside texture and a list of rectangles. Its file may be
// read on the stream thread; the images are looked up on the main thread once it is loaded.
// Scripts hold it by handle: the manager's release drain may destroy it under them.
class GUIImageset : public Resource, public LUA_REGISTER::ScriptHandled<GUIImageset>
{
public:
    using ImageMap = std::map<GUIString, GUIImage*, GUIString::FastLessCompare,
                              SA<std::pair<const GUIString, GUIImage*>>>;

    // One rectangle of an outside texture, in texture pixels.
    struct ImageSetUnit
    {
        String name;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    GUIImageset(const String& resourceName, bool manual);
    ~GUIImageset() override;

    // The image already defined under that name stays as it is and is answered.
    GUIImage* DefineImage(const GUIString& name, const Rect& pixels, const Vector2& offset);
    // With the global property "IsChina" a "_china" variant of the name is preferred.
    GUIImage* GetImage(const GUIString& name) const;
    bool IsImageDefined(const GUIString& name) const { return m_images.count(name) != 0; }
    void UndefineImage(const GUIString& name);
    void UndefineAllImage();
    const ImageMap& GetImages() const { return m_images; }
    // Changes whenever an image is defined or undefined, so that a caller may keep what a name
    // looked up while it stays the same.
    std::uint32_t GetImagesVersion() const { return m_imagesVersion; }
    const GUIString& GetName() const { return m_name; }
    Texture* GetTexture() const { return m_pTexture; }
    const GUIString& GetTextureName() const { return m_textureName; }
    float GetTextureWidth() const { return m_fTextureWidth; }
    float GetTextureHeight() const { return m_fTextureHeight; }
    float GetInvTextureWidth() const { return m_fInvTextureWidth; }
    float GetInvTextureHeight() const { return m_fInvTextureHeight; }

    // Uses the texture without taking a reference; sizes and images stay.
    void ReplaceTexture(Texture* texture);
    // The same with a reference of the set's own, for a caller that may let the texture go next
    // (a script). The held texture again only takes the reference if the set had none.
    void TakeTexture(Texture* texture);
    // Takes the texture with a reference and defines one image for each unit.
    bool loadOutSide(Texture* texture, const std::vector<ImageSetUnit>& units);
    // The manual texture of a square set of that side, with its reference.
    void takeManualTexture(Texture* texture, std::uint32_t size);

    // Hands the quad to the GUI render manager on this set's texture, as one quad or as the two
    // halves of its mirror type; nothing without a texture or a render manager.
    void DrawQuad(const QuadCorners& corners, const Rect& uv, const ColourRect& colours, const Ref<Material>& material,
                  Texture* texture1, const ColourRect& brightness, std::int32_t mirrorType) const;
    // The same with the render manager's material of that GUIMaterialType.
    void DrawQuad(const QuadCorners& corners, const Rect& uv, const ColourRect& colours, std::int32_t materialType,
                  Texture* texture1, const ColourRect& brightness, std::int32_t mirrorType) const;

    bool IsFreeTypeFontBuffer() const { return m_bFontBuffer; }
    void SetFontBuffer(bool fontBuffer) { m_bFontBuffer = fontBuffer; }
    // Set once a prepare event was posted for the set, so that only one ever is.
    bool isPreparing() const { return m_bPreparing; }
    void setPreparing(bool preparing) { m_bPreparing = preparing; }

    // The bytes of its names, of the images its file defined and of its manual texture, beyond its
    // own: what a script's charge on the set follows.
    std::size_t HeldBytes() const;
    // What a script holds through the set (one it had made or read), charged to its state while the
    // set lasts.
    LUA_REGISTER::NativeCharge& ScriptCharge() { return m_scriptCharge; }

    // Whether the last read found no file (it may have gone after the renderer's existence
    // check); a renderer's per-frame load then stops asking.
    bool isFileMissing() const { return m_bFileMissing; }

    // Steps of the file read after opening: the bytes of an imageset file. Unreadable content
    // is logged and defines nothing; it still counts as read.
    void readFileData(const char* data, std::size_t size);

protected:
    bool prepareImpl() override;
    bool loadImpl() override;
    void unloadImpl() override;
    std::uint64_t calculateSize() const override { return 0; }

private:
    GUIImage* findImage(const String& utf8Name) const;
    // Cancels the texture's pending load and gives the texture back to the texture manager.
    void releaseTexture();
    void requestTextureLoad();
    void useTextureSize(const Texture& texture);
    void setTextureSize(float width, float height);

    GUIString m_name;
    ImageMap m_images;
    std::uint32_t m_imagesVersion = 0;
    Texture* m_pTexture = nullptr;
    // False for a texture taken by ReplaceTexture, which is not ours to release.
    bool m_bTextureReferenced = false;
    // Set by the stream-thread load when the texture could not be read.
    bool m_bTextureUnreadable = false;
    GUIString m_textureName;
    float m_fTextureWidth = 1.0f;
    float m_fTextureHeight = 1.0f;
    float m_fInvTextureWidth = 1.0f;
    float m_fInvTextureHeight = 1.0f;
    bool m_bFontBuffer;
    bool m_bPreparing = false;
    std::atomic<bool> m_bFileMissing{false};
    // Written by the read, which may run on the stream thread.
    std::atomic<std::size_t> m_nFileImageBytes{0};
    std::size_t m_nManualTextureBytes = 0;
    LUA_REGISTER::NativeCharge m_scriptCharge;
};
}
