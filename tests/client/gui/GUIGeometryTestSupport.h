#pragma once

#include "client/gui/GUIManager.h"

#include "engine/guirender/GUIRenderManager.h"
#include "engine/math/Matrix4.h"

#include <CEGUI/Colour.h>
#include <CEGUI/Vertex.h>

#include <array>
#include <cstdint>

namespace GUITest
{
constexpr std::int32_t ScreenWidth = 1280;
constexpr std::int32_t ScreenHeight = 720;

// The GUI camera the GUI manager sets on a resize, written over the render manager's own: from
// (w/2, h/2, -d) towards +z with y down and a vertical field of 30 degrees, so that z = 0 is
// drawn one pixel per unit.
inline void useUICamera(ZEPH::GUIRenderManager& gui, std::int32_t width, std::int32_t height)
{
    gui.SetScreenSize(width, height);
    gui.SetGUIViewProjection(GUI::GUIManager::uiViewProjection(float(width), float(height)));
}

// A quad as the library's images append it: top-left, bottom-left, bottom-right, top-right,
// top-left, bottom-right; colours top-left, top-right, bottom-left, bottom-right.
inline std::array<CEGUI::Vertex, 6> libraryQuad(float left, float top, float right, float bottom,
                                                const std::array<CEGUI::Colour, 4>& colours,
                                                float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f)
{
    const auto vertex = [](float x, float y, float u, float v, const CEGUI::Colour& colour) {
        CEGUI::Vertex out;
        out.position = CEGUI::Vector3f(x, y, 0.0f);
        out.tex_coords = CEGUI::Vector2f(u, v);
        out.colour_val = colour;
        return out;
    };
    const CEGUI::Vertex tl = vertex(left, top, u0, v0, colours[0]);
    const CEGUI::Vertex tr = vertex(right, top, u1, v0, colours[1]);
    const CEGUI::Vertex bl = vertex(left, bottom, u0, v1, colours[2]);
    const CEGUI::Vertex br = vertex(right, bottom, u1, v1, colours[3]);
    return {tl, bl, br, tr, tl, br};
}

inline std::array<CEGUI::Colour, 4> plainColours(const CEGUI::Colour& colour = CEGUI::Colour(1, 1, 1, 1))
{
    return {colour, colour, colour, colour};
}
}
