#pragma once
// A library window that fills its area with one colour of a plain white texture: what the render
// tests draw to see where a window's pixels land.
#include "tests/client/gui/GUIGeometryTestSupport.h"

#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/Window.h>

namespace GUITest
{
class PlainWindow : public CEGUI::Window
{
public:
    static inline const CEGUI::String WidgetTypeName = "PlainWindow";
    PlainWindow(const CEGUI::String& type, const CEGUI::String& name) : CEGUI::Window(type, name) {}

    static inline CEGUI::Texture* s_white = nullptr;
    CEGUI::Colour m_colour;

protected:
    void populateGeometryBuffer() override
    {
        const CEGUI::Sizef size = getPixelSize();
        const auto quad = libraryQuad(0.0f, 0.0f, size.d_width, size.d_height, plainColours(m_colour));
        getGeometryBuffer().setActiveTexture(s_white);
        getGeometryBuffer().appendGeometry(quad.data(), 6);
    }
};
}
