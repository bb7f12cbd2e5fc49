#pragma once

#include "engine/gles2/GLES2Renderer.h"
#include "engine/render/RendererConfig.h"

#include <cstdint>

namespace Bench
{
// The process's renderer on a surfaceless pbuffer of the size asked by the first call; null when
// EGL offers no context. Benchmarks that draw share it.
inline ZEPH::GLES2Renderer* headlessRenderer(std::int32_t width = 64, std::int32_t height = 64)
{
    static ZEPH::GLES2Renderer* renderer = [width, height] {
        ZEPH::GLES2Renderer* made = ZEPH::Singleton<ZEPH::GLES2Renderer>::create();
        ZEPH::RendererConfig config;
        config.width = width;
        config.height = height;
        return made->initialize(config) ? made : nullptr;
    }();
    return renderer;
}
}
