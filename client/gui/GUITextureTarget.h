#pragma once

#include "client/gui/GUIRenderTarget.h"

#include <CEGUI/Size.h>
#include <CEGUI/String.h>

#include <cstdint>

namespace ZEPH
{
class RenderTarget;
}

namespace GUI
{
class GUITexture;

// One of the engine GUI's render-target slots (with depth) as a library texture target; its
// colour texture is the GUI texture "_gui_tt_tex_<n>". A target made while every slot is taken
// has no engine target and stays inert: it draws nothing and its texture stays empty (the
// render-target manager has logged why). Made and destroyed by the renderer; main thread only.
class GUITextureTarget : public GUIRenderTarget<CEGUI::TextureTarget>
{
public:
    static constexpr const char* TextureNamePrefix = "_gui_tt_tex_";
    static constexpr float InitialSide = 128.0f;

    explicit GUITextureTarget(GUIRenderer& owner);
    ~GUITextureTarget() override;
    GUITextureTarget(const GUITextureTarget&) = delete;
    GUITextureTarget& operator=(const GUITextureTarget&) = delete;

    void draw(const CEGUI::RenderQueue& queue) override;
    void draw(const CEGUI::GeometryBuffer& buffer) override;
    bool isImageryCache() const override { return true; }
    // Binds the slot; clip bounds then stay in the target's pixels.
    void activate() override;
    // Draws what was queued into the slot and switches back.
    void deactivate() override;
    // To transparent black with depth 1, binding the slot only for the clear when it is not bound.
    void clear() override;
    CEGUI::Texture& getTexture() const override;
    // Sides below 1 (or not numbers) become 1, sides above the renderer's maximum texture size
    // are limited to it (with a WARNING); no power-of-two rounding.
    void declareRenderSize(const CEGUI::Sizef& size) override;
    bool isRenderingInverted() const override { return true; }

    bool isInert() const { return d_slotId < 0; }
    std::int32_t getSlotId() const { return d_slotId; }
    // Looked up by the slot's id at each use, never kept: null for an inert target.
    ZEPH::RenderTarget* getRenderTarget() const;

private:
    bool isBound() const;
    // The engine target's size and colour texture into the area and the texture.
    void applySize(std::uint32_t width, std::uint32_t height);

    std::int32_t d_slotId = -1;
    GUITexture* d_texture = nullptr;
    CEGUI::String d_textureName;
};
}
