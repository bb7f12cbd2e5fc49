#pragma once

#include "engine/debug/GPUTimeObject.h"

#include <GLES3/gl3.h>

#include <chrono>

namespace Bench
{
// The GPU time of the work by the time-elapsed query, waited for; zero when the query gives no
// result.
template <typename Work>
std::chrono::nanoseconds gpuTime(ZEPH::GPUTimeObject& timer, Work work)
{
    timer.begin();
    work();
    timer.end();
    glFinish();
    for (int polls = 0; polls < 1000 && !timer.isResultAvailable(); ++polls)
        glFinish();
    return std::chrono::nanoseconds(timer.isResultAvailable() ? timer.getResult() : 0);
}
}
