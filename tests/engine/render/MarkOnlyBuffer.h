#pragma once

#include "engine/render/GPUBuffer.h"

namespace ZEPH
{
// A buffer that holds nothing: only its pointer and its queued mark are read.
class MarkOnlyBuffer : public GPUBuffer
{
public:
    MarkOnlyBuffer() : GPUBuffer(Vertex, 4, 0) {}
    bool updateData(std::uint32_t, const Buffer&) override { return true; }
    bool updateSubData(std::uint32_t, std::uint32_t, const void*) override { return true; }
    bool updateSubData(std::uint32_t, const Buffer&) override { return true; }
    void setDebugLabel(const String&) override {}
};
}
