// An animation stream, then both blender paths over it on a four-bone skeleton whose last bone
// copies its parent, cross-fading from it into itself.
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/animation/BlenderEvent.h"
#include "engine/animation/Skeleton.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// Loads the input as an animation and, if it is accepted, plays it through a blender for four
// frames. The skeleton is built on the first call and kept for later runs, while the animation,
// its states and the blender are new each time.
ZEPH::Skeleton& fuzzSkeleton()
{
    static ZEPH::Skeleton* skeleton = [] {
        auto* made = new ZEPH::Skeleton("fuzz.skel", ZEPH::Resource::Automatic);
        const ZEPH::Vector3 unit(1, 1, 1);
        // The first argument is the parent's index, -1 for the root, so b_head and cape both hang
        // from bone 1, b_spine.
        made->createBone(-1, "b_pelvis", ZEPH::Quaternion::IDENTITY, ZEPH::Vector3(0, 1, 0), unit, false, false);
        made->createBone(0, "b_spine", ZEPH::Quaternion::IDENTITY, ZEPH::Vector3(0, 1.5f, 0), unit, false, false);
        made->createBone(1, "b_head", ZEPH::Quaternion::IDENTITY, ZEPH::Vector3(0, 2, 0), unit, false, false);
        made->createBone(1, "cape", ZEPH::Quaternion::IDENTITY, ZEPH::Vector3(0, 1.5f, 0), unit, false, true);
        made->setUpperRootBone("b_spine");
        return made;
    }();
    return *skeleton;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::Animation animation("fuzz.anim", ZEPH::Resource::Automatic);
    auto stream = std::make_unique<ZEPH::MemoryDataStream>(const_cast<uint8_t*>(data), size, false, true);
    if (!animation.prepareFromStream(std::move(stream)) || !animation.load())
        return 0;
    // The states refer to the animation and the blender to the states, so each is declared after
    // what it uses and destroyed before it.
    ZEPH::AnimState main(&animation);
    ZEPH::AnimState other(&animation);
    ZEPH::AnimState upper(&animation);
    main.setEnable(true);
    main.setLoop(true);
    other.setEnable(true);
    ZEPH::AnimBlender blender(&fuzzSkeleton());
    blender.setWrapToFirst(true);
    blender.SetBoneRotationOverride(2, ZEPH::Quaternion(0.7071068f, 0, 0.7071068f, 0));
    if (!blender.setAnimState(&main, 0))
        return 0;
    // The skeleton's bones are 0 to 3, so 9 is an index without a bone.
    ZEPH::AnimBlender::BoneIndexList bones{1, 2, 3, 9};
    blender.setUpperAnimState(&upper, true, 1.5f, bones);
    ZEPH::BlenderEvent pass(&blender);
    for (int frame = 0; frame < 4; ++frame)
    {
        blender.frameMove(37);
        blender.frameMoveAsync(37);
        pass.ProcessEvent();
        // Frames 0 and 1 run before the switch to the second state, frames 2 and 3 after it.
        if (frame == 1)
            blender.setAnimState(&other, 100);
    }
    pass.detach();
    return 0;
}
