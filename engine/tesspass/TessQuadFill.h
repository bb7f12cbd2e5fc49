#pragma once

#include "engine/tesspass/TessGPUBuffers.h"

#include <cstdint>

namespace ZEPH
{
// The fill cycles of the quad renderables, over their fields quadCapacity, quadCount, quads and
// vertexBuffer. Rebuilt ones make a new buffer at each end call and free their array; kept ones
// make one buffer of the full capacity once and rewrite it, keeping the array.
namespace TessQuadFill
{
// Room of the tess manager's shared quad index buffer.
constexpr std::uint32_t MaxSharedQuads = 4096;

// False, with a warning, for more quads than the shared indices cover.
bool acceptCapacity(std::uint32_t quads);

template <typename R>
bool setMaxQuads(R& r, std::uint32_t n)
{
    if (!acceptCapacity(n))
        return false;
    r.quadCapacity = static_cast<std::uint16_t>(n);
    r.quadCount = 0;
    return true;
}

template <typename R>
void beginRebuilt(R& r, std::uint32_t quadBytes)
{
    TessGPUBuffers::freeBytes(r.quads);
    r.quads = TessGPUBuffers::allocateZeroed(std::uint64_t(r.quadCapacity) * quadBytes);
    TessGPUBuffers::release(r.vertexBuffer);
    r.quadCount = 0;
}

template <typename R>
void endRebuilt(R& r, std::uint32_t quadBytes)
{
    TessGPUBuffers::release(r.vertexBuffer);
    if (r.quads != nullptr)
        r.vertexBuffer = TessGPUBuffers::makeVertexBuffer(r.quads, std::uint32_t(r.quadCount) * quadBytes);
    TessGPUBuffers::freeBytes(r.quads);
}

template <typename R>
void beginKept(R& r, std::uint32_t quadBytes)
{
    if (r.bufferMade == 0)
    {
        const std::uint32_t size = std::uint32_t(r.quadCapacity) * quadBytes;
        if (r.quads == nullptr)
            r.quads = TessGPUBuffers::allocateZeroed(size);
        r.vertexBuffer = TessGPUBuffers::makeVertexBuffer(r.quads, size);
        r.bufferMade = r.vertexBuffer != nullptr ? 1 : 0;
    }
    r.quadCount = 0;
}

template <typename R>
void endKept(R& r, std::uint32_t quadBytes)
{
    if (r.quads != nullptr && r.quadCount != 0)
        TessGPUBuffers::rewrite(r.vertexBuffer, r.quads, std::uint32_t(r.quadCount) * quadBytes);
}

template <typename R>
void destroy(R& r)
{
    TessGPUBuffers::freeBytes(r.quads);
    TessGPUBuffers::release(r.vertexBuffer);
    r.quadCapacity = 0;
    r.quadCount = 0;
}
}

// The fill operations of a record R with QuadBytes a quad: rebuilt at each end call.
template <typename R, std::uint32_t QuadBytes>
struct RebuiltQuadFill
{
    bool setMaxQuads(std::uint32_t n) { return TessQuadFill::setMaxQuads(self(), n); }
    void beginPolygon() { TessQuadFill::beginRebuilt(self(), QuadBytes); }
    void endPolygon() { TessQuadFill::endRebuilt(self(), QuadBytes); }
    void destroy() { TessQuadFill::destroy(self()); }

private:
    R& self() { return static_cast<R&>(*this); }
};

// The same for records that keep one buffer of their full capacity and rewrite it.
template <typename R, std::uint32_t QuadBytes>
struct KeptQuadFill
{
    bool setMaxQuads(std::uint32_t n) { return TessQuadFill::setMaxQuads(self(), n); }
    void beginPolygon() { TessQuadFill::beginKept(self(), QuadBytes); }
    void endPolygon() { TessQuadFill::endKept(self(), QuadBytes); }
    void destroy()
    {
        TessQuadFill::destroy(self());
        self().bufferMade = 0;
    }

private:
    R& self() { return static_cast<R&>(*this); }
};
}
