#pragma once

namespace Bench
{
// Clears the upper halves of the AVX registers. Code that leaves them in use (llvmpipe's shader
// code, run while the GUI starts) makes every later SSE instruction of the process wait on them:
// the touch routing and its flat-list reference ran 1.65x slower after the GUI's start. Called
// once a benchmark's set-up is done, before its timing.
inline void clearUpperVectorState()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx"))
        asm volatile("vzeroupper");
#endif
}
}
