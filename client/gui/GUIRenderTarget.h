#pragma once

#include <CEGUI/Rect.h>
#include <CEGUI/RenderTarget.h>
#include <CEGUI/TextureTarget.h>
#include <CEGUI/Vector.h>

namespace CEGUI
{
class GeometryBuffer;
class RenderQueue;
}

namespace ZEPH
{
class RenderTarget;
}

namespace GUI
{
class GUIRenderer;

// The engine target the UI is drawn into: the blended main UI target while the UI render stage
// blends, else the scene colour target; null without a render-target manager or that target.
const ZEPH::RenderTarget* uiRenderTarget();

// What the screen target and the texture targets share: drawing hands the buffers' triangles to
// the engine GUI render manager and renders them at once; the area is the library's.
template <typename Base>
class GUIRenderTarget : public Base
{
public:
    explicit GUIRenderTarget(GUIRenderer& owner) : d_owner(owner) {}

    // The queue's buffers in order, then one immediate render.
    void draw(const CEGUI::RenderQueue& queue) override;
    // The buffer, then its flush.
    void draw(const CEGUI::GeometryBuffer& buffer) override;
    // Fires "AreaChanged" whether or not the area changed.
    void setArea(const CEGUI::Rectf& area) override;
    const CEGUI::Rectf& getArea() const override { return d_area; }
    void unprojectPoint(const CEGUI::GeometryBuffer&, const CEGUI::Vector2f& in, CEGUI::Vector2f& out) const override
    {
        out = in;
    }

protected:
    GUIRenderer& d_owner;
    CEGUI::Rectf d_area{0.0f, 0.0f, 0.0f, 0.0f};
};

// The engine render target the UI is drawn into: activating it does nothing, and drawing only
// renders what the engine GUI render manager was handed.
class GUIViewportTarget : public GUIRenderTarget<CEGUI::RenderTarget>
{
public:
    // The area of the main UI target, or of the scene colour target when the UI is not blended.
    explicit GUIViewportTarget(GUIRenderer& owner);

    bool isImageryCache() const override { return false; }
    void activate() override {}
    void deactivate() override {}
};

extern template class GUIRenderTarget<CEGUI::RenderTarget>;
extern template class GUIRenderTarget<CEGUI::TextureTarget>;
}
