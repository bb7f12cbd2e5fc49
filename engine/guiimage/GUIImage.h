#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/memory/AllocatedObject.h"

namespace ZEPH
{
class GUIImageset;

// One named rectangle of an imageset's texture. Made by GUIImageset::DefineImage, owned and
// deleted by its imageset; the uv is fixed from the texture size known at definition.
class GUIImage : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    GUIImage(GUIImageset* imageset, const GUIString& name, const Rect& uv, const Rect& area, const Vector2& offset)
        : m_pImageset(imageset)
        , m_name(name)
        , m_uv(uv)
        , m_area(area)
        , m_offset(offset)
    {
    }
    GUIImage(const GUIImage&) = delete;
    GUIImage& operator=(const GUIImage&) = delete;

    GUIImageset* GetImageset() const { return m_pImageset; }
    const GUIString& GetName() const { return m_name; }
    // Texture coordinates (left, top, right, bottom).
    const Rect& GetUV() const { return m_uv; }
    // Overwrites the texture coordinates only.
    void SetUV(const Rect& uv) { m_uv = uv; }
    // The rectangle in texture pixels.
    const Rect& GetArea() const { return m_area; }
    // Added to the destination when the image is drawn.
    const Vector2& GetOffset() const { return m_offset; }
    float GetWidth() const { return m_area.getWidth(); }
    float GetHeight() const { return m_area.getHeight(); }

private:
    GUIImageset* m_pImageset;
    GUIString m_name;
    Rect m_uv;
    Rect m_area;
    Vector2 m_offset;
};
}
