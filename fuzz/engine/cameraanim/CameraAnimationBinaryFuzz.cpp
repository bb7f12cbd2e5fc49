// A binary ("camAnim") camera animation file, then the spline built over its points.
#include "engine/cameraanim/CameraAnimation.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::CameraAnimation animation("fuzz");
    ZEPH::MemoryDataStream stream(const_cast<uint8_t*>(data), size, false, true);
    if (animation.importBinary(stream))
    {
        animation.createSpline();
        animation.rebuild();
        (void)animation.getTotalTime();
    }
    return 0;
}
