#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/memory/Ref.h"

namespace ZEPH
{
class Material;
class Texture;

// What an image renderer reads of the window it draws for: the transform from the window's
// own coordinates to the screen (row vectors, translation in elements 12 to 14), the material
// and the mask texture its quads are drawn with. The GUI window provides it.
class GUIImageWindow
{
public:
    virtual const Matrix4& GetActionMatrix() const = 0;
    virtual const Ref<Material>& GetRenderMaterial() const = 0;
    // Null for none.
    virtual Texture* GetMaskTexture() const = 0;
    // A point of the window's own coordinates in screen pixels (the coordinate converter's
    // window-to-screen conversion of x and of y).
    virtual Vector2 WindowToScreen(const Vector2& point) const = 0;

protected:
    ~GUIImageWindow() = default;
};
}
