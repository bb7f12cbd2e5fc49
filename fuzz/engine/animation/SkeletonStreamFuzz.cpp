// A skeleton stream, then the upper-body walk from its first bone and a blender over its pose.
#include "engine/animation/AnimBlender.h"
#include "engine/animation/Skeleton.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::Skeleton skeleton("fuzz.skel", ZEPH::Resource::Automatic);
    auto stream = std::make_unique<ZEPH::MemoryDataStream>(const_cast<uint8_t*>(data), size, false, true);
    if (!skeleton.prepareFromStream(std::move(stream)) || skeleton.getRootBone() == nullptr)
        return 0;
    skeleton.setUpperRootBone(skeleton.getRootBone()->getName());
    skeleton.setUpperRootParentBone(skeleton.getRootBone()->getName());
    ZEPH::AnimBlender blender(&skeleton);
    for (std::int32_t bone = 0; bone < blender.getPoseSize(); ++bone)
        (void)blender.getBoneMatrix(bone);
    return 0;
}
