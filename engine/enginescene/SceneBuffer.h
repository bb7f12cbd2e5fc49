#pragma once

#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// A GPU buffer of the current renderer from bytes it copies; null without a renderer or bytes.
inline GPUBuffer* makeSceneBuffer(std::uint32_t type, std::uint32_t usage, const void* data, std::size_t bytes)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || bytes == 0)
        return nullptr;
    Buffer wrapper(static_cast<std::uint32_t>(bytes), const_cast<void*>(data), false);
    return renderer->createBuffer(type, usage, wrapper);
}
}
