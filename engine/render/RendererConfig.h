#pragma once

#include "platform/window/NativeWindow.h"

#include <cstdint>

namespace ZEPH
{
// What the application hands the renderer at start-up. Only the window and the render scale
// are read by the GLES2 renderer.
struct RendererConfig
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    float renderScale = 1.0f;
    float nearClip = 0.1f;
    std::int32_t farClip = 10000;
    std::int32_t reserved = 0;
    // No window: the renderer draws into an off-screen surface of width x height.
    Platform::NativeWindow window;
    // The developer windows (Dear ImGui), asked for by the root's debug switch.
    bool debugUI = false;
};
}
