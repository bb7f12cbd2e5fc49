#pragma once

#include "engine/math/Color.h"

namespace ZEPH
{
// The render core's clear colour of the frame; the second tess pass sets it to the fog colour
// each frame. Main thread.
struct GlobalClearColor
{
    static Color& get()
    {
        static Color s_color{0.0f, 0.0f, 0.0f, 1.0f};
        return s_color;
    }
};
}
