#pragma once

#include "engine/guiimage/GUIImageWindow.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
// A window as the image renderers see it: a transform, a material and a mask texture.
struct GUIImageWindowDouble : GUIImageWindow
{
    const Matrix4& GetActionMatrix() const override { return action; }
    const Ref<Material>& GetRenderMaterial() const override { return material; }
    Texture* GetMaskTexture() const override { return mask; }

    Matrix4 action = Matrix4::IDENTITY;
    Ref<Material> material = Material::create("WindowMaterial");
    Texture* mask = nullptr;
};
}
