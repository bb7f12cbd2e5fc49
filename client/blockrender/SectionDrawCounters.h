#pragma once

#include <cstdint>

namespace QUADRON
{
// Where drawn sections report their load: triangles to the frame counter, quads to the client
// world's block-quad counter. Installed by the client world; unset hooks count nothing.
struct SectionDrawCounters
{
    static inline void (*addTriangles)(std::int64_t count) = nullptr;
    static inline void (*addBlockQuads)(std::int32_t count) = nullptr;
};
}
