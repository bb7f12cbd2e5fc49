// An XML camera animation file, parsed as the creator does, then the spline over its points.
#include "engine/cameraanim/CameraAnimation.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS)
        return 0;
    ZEPH::CameraAnimation animation("fuzz");
    animation.importData(document.FirstChildElement());
    animation.createSpline();
    animation.rebuild();
    (void)animation.getTotalTime();
    return 0;
}
