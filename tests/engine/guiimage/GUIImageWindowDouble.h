#pragma once

#include "engine/guiimage/GUIImageWindow.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
// A window as the image renderers see it: a transform, a material, a mask texture and its place
// on the screen.
struct GUIImageWindowDouble : GUIImageWindow
{
    const Matrix4& GetActionMatrix() const override { return action; }
    const Ref<Material>& GetRenderMaterial() const override { return material; }
    Texture* GetMaskTexture() const override { return mask; }
    Vector2 WindowToScreen(const Vector2& point) const override { return point + origin; }

    Matrix4 action = Matrix4::IDENTITY;
    Ref<Material> material = Material::create("WindowMaterial");
    Texture* mask = nullptr;
    // Where the window's top-left corner lies on the screen.
    Vector2 origin{0.0f, 0.0f};
};
}
