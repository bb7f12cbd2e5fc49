#pragma once

#include <CEGUI/MaskTarget.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/TextureTarget.h>
#include <CEGUI/Size.h>
#include <CEGUI/String.h>
#include <CEGUI/Vector.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace GUI
{
class GUIRenderer;
class GUITexture;
class GUITextureTarget;
class GUIViewportTarget;

// Makes the renderer's texture targets.
class TextureTargetFactory
{
public:
    virtual ~TextureTargetFactory() = default;
    virtual CEGUI::TextureTarget* create(GUIRenderer& owner) const = 0;
    // Null is ignored.
    virtual void destroy(CEGUI::TextureTarget* target) const { delete target; }
};

template <typename T>
class GUITextureTargetFactory : public TextureTargetFactory
{
public:
    CEGUI::TextureTarget* create(GUIRenderer& owner) const override { return new T(owner); }
};

// A masking window's second surface: a texture target of the window's size into which the
// window draws its own imagery, cleared before each drawing; its texture is the mask through which
// the window's rendering window composes its content. Made and released by the renderer.
class GUIMaskTarget : public CEGUI::MaskTarget
{
public:
    explicit GUIMaskTarget(GUIRenderer& owner);
    ~GUIMaskTarget() override;
    GUIMaskTarget(const GUIMaskTarget&) = delete;
    GUIMaskTarget& operator=(const GUIMaskTarget&) = delete;

    // Only a new size reaches the texture target.
    void setArea(const CEGUI::Rectf& area) override;
    void setMaskEnabled(bool enabled) override { d_enabled = enabled; }
    bool isMaskEnabled() const override { return d_enabled; }
    // In use, with an engine target and an area that has pixels.
    bool isReady() const override;
    void getRenderingContext(CEGUI::RenderingContext& ctx) override;
    CEGUI::Texture& getTexture() const override;

    GUITextureTarget& getTextureTarget() const { return *d_target; }

private:
    class Surface;

    std::unique_ptr<GUITextureTarget> d_target;
    std::unique_ptr<Surface> d_surface;
    CEGUI::Rectf d_area{0.0f, 0.0f, 0.0f, 0.0f};
    bool d_enabled = false;
};

// The GUI library's renderer over the engine: it makes and owns every geometry buffer, texture
// target and texture of the library, and the viewport target that stands for the screen, and
// answers the display size, resolution and the largest texture the driver takes. It draws
// nothing itself. Main thread only.
class GUIRenderer : public CEGUI::Renderer
{
public:
    // The largest texture side when no driver answers (graphics calls switched off): the largest
    // frame the client opens.
    static constexpr std::uint32_t UnansweredMaxTextureSize = 16384;

    explicit GUIRenderer(const CEGUI::Sizef& displaySize);
    ~GUIRenderer() override;
    GUIRenderer(const GUIRenderer&) = delete;
    GUIRenderer& operator=(const GUIRenderer&) = delete;

    CEGUI::RenderTarget& getDefaultRenderTarget() override;
    CEGUI::GeometryBuffer& createGeometryBuffer() override;
    void destroyGeometryBuffer(const CEGUI::GeometryBuffer& buffer) override;
    void destroyAllGeometryBuffers() override;
    CEGUI::TextureTarget* createTextureTarget() override;
    void destroyTextureTarget(CEGUI::TextureTarget* target) override;
    void destroyAllTextureTargets() override;
    // A name already in use is answered by the new texture from then on; the earlier one is kept
    // until the renderer goes, as library images may still draw with it.
    CEGUI::Texture& createTexture(const CEGUI::String& name, const CEGUI::Sizef& size) override;
    CEGUI::Texture& createTexture(const CEGUI::String& name, const CEGUI::String& filename,
                                  const CEGUI::String& resourceGroup) override;
    CEGUI::Texture& createTexture(const CEGUI::String& name) override;
    void destroyTexture(const CEGUI::String& name) override;
    // Destroys what the renderer holds under the texture's name.
    void destroyTexture(CEGUI::Texture& texture) override;
    void destroyAllTextures() override;
    // Throws CEGUI::UnknownObjectException for a name it does not hold.
    CEGUI::Texture& getTexture(const CEGUI::String& name) const override;
    bool isTextureDefined(const CEGUI::String& name) const override;
    void beginRendering() override {}
    void endRendering() override {}
    // Only a new size reaches the default target (which fires "AreaChanged").
    void setDisplaySize(const CEGUI::Sizef& size) override;
    const CEGUI::Sizef& getDisplaySize() const override { return d_displaySize; }
    const CEGUI::Vector2f& getDisplayDPI() const override { return d_displayDPI; }
    CEGUI::uint getMaxTextureSize() const override { return d_maxTextureSize; }
    const CEGUI::String& getIdentifierString() const override;
    // One target a window, kept until it is released or the renderer goes.
    CEGUI::MaskTarget* createMaskTarget(CEGUI::Window& window) override;
    void releaseMaskTarget(CEGUI::Window& window) override;
    GUIMaskTarget* getMaskTarget(const CEGUI::Window& window) const;

    // Each side raised to a power of two (0 becomes 2, 1 stays 1).
    static CEGUI::Sizef nextPowerOfTwoSize(const CEGUI::Sizef& size);
    // The driver's answer is read once; tests and a renderer without graphics calls set it.
    void setMaxTextureSize(std::uint32_t size) { d_maxTextureSize = size; }

    // Textures replaced under their name, still alive.
    std::size_t getReplacedTextureCount() const { return d_replacedTextures.size(); }

private:
    // Stores the made texture under its name, keeping a replaced one alive.
    CEGUI::Texture& storeTexture(std::unique_ptr<GUITexture> texture);

    CEGUI::Sizef d_displaySize;
    CEGUI::Vector2f d_displayDPI{96.0f, 96.0f};
    std::unique_ptr<GUIViewportTarget> d_defaultTarget;
    std::vector<CEGUI::TextureTarget*> d_textureTargets;
    std::vector<std::unique_ptr<CEGUI::GeometryBuffer>> d_geometryBuffers;
    std::map<CEGUI::String, std::unique_ptr<GUITexture>> d_textures;
    std::uint32_t d_maxTextureSize = UnansweredMaxTextureSize;
    std::unique_ptr<TextureTargetFactory> d_textureTargetFactory;
    std::vector<std::unique_ptr<GUITexture>> d_replacedTextures;
    std::map<const CEGUI::Window*, std::unique_ptr<GUIMaskTarget>> d_maskTargets;
};
}
