#pragma once

#include <cstdint>

namespace ZEPH
{
// One corner of a plane's quad, 24 bytes: position, texture coordinate, colour as the bytes
// r, g, b, a (r lowest).
struct PlaneObjectVertexFormat
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float uv[2] = {0.0f, 0.0f};
    std::uint32_t color = 0xFFFFFFFFu;
};
static_assert(sizeof(PlaneObjectVertexFormat) == 24);
}
