#pragma once

#include <cstdint>

namespace QUADRON
{
// Where drawn sections report their quads: the client world's block-quad counter. Installed by
// the client world; unset, it counts nothing. Their triangles reach the frame statistics when
// the renderer draws them, which counts every draw's triangles.
struct SectionDrawCounters
{
    static inline void (*addBlockQuads)(std::int32_t count) = nullptr;
};
}
