#pragma once

// Skeletons and animations for the blender tests, made from streams built in field order.
#include "tests/engine/animation/AnimationStreamBytes.h"

#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace BlenderFixtures
{
using namespace AnimationStreamBytes;

inline BoneSpec pivotBone(const std::string& name, std::int32_t parent, float x, float y, float z)
{
    BoneSpec bone;
    bone.name = name;
    bone.parent = parent;
    bone.position[0] = x;
    bone.position[1] = y;
    bone.position[2] = z;
    return bone;
}

inline std::unique_ptr<ZEPH::Skeleton> makeSkeleton(const std::vector<std::uint8_t>& bytes)
{
    auto skeleton = std::make_unique<ZEPH::Skeleton>("blend.skel", ZEPH::Resource::Automatic);
    skeleton->prepareFromStream(memoryStream(bytes));
    skeleton->load();
    return skeleton;
}

// Pelvis at the origin, spine turning about (0, 1, 0).
inline std::unique_ptr<ZEPH::Skeleton> twoBoneSkeleton()
{
    return makeSkeleton(skeletonBytes(1, {pivotBone("b_pelvis", -1, 0, 0, 0), pivotBone("b_spine", 0, 0, 1, 0)}, 0));
}

// The two bones and an arm turning about (0, 1.5, 0).
inline std::unique_ptr<ZEPH::Skeleton> threeBoneSkeleton()
{
    return makeSkeleton(skeletonBytes(1,
                                      {pivotBone("b_pelvis", -1, 0, 0, 0), pivotBone("b_spine", 0, 0, 1, 0),
                                       pivotBone("b_arm", 1, 0, 1.5f, 0)},
                                      0));
}

// The key of a turn by degrees about a unit axis, about the pivot: (q, P - q·P), as glm sees it.
inline BoneKey turnKey(float degrees, glm::vec3 axis, glm::vec3 pivot)
{
    const glm::quat q = glm::angleAxis(glm::radians(degrees), axis);
    const glm::vec3 p = pivot - q * pivot;
    BoneKey key;
    key.position[0] = p.x;
    key.position[1] = p.y;
    key.position[2] = p.z;
    key.orientation[0] = q.w;
    key.orientation[1] = q.x;
    key.orientation[2] = q.y;
    key.orientation[3] = q.z;
    return key;
}

// The bone matrix the blender must give for a turn about the pivot: the row-vector matrix of
// rotation then translation, whose row-major elements are glm's column-major ones.
inline glm::mat4 turnMatrix(float degrees, glm::vec3 axis, glm::vec3 pivot)
{
    const glm::quat q = glm::angleAxis(glm::radians(degrees), axis);
    return glm::translate(glm::mat4(1.0f), pivot - q * pivot) * glm::mat4_cast(q);
}

// Frames of boneCount bones, every bone at rest except the keys given per frame.
inline std::unique_ptr<ZEPH::Animation> makeAnimation(std::uint32_t fps, std::vector<FrameSpec> frames,
                                                      std::uint32_t boneCount, const char* name = "blend.anim")
{
    for (FrameSpec& frame : frames)
        frame.bones.resize(boneCount);
    auto animation = std::make_unique<ZEPH::Animation>(name, ZEPH::Resource::Automatic);
    animation->prepareFromStream(memoryStream(animationBytes(1, fps, frames, boneCount)));
    animation->load();
    return animation;
}

// A frame whose bone `bone` takes key and the others rest; a frame without that bone rests.
inline FrameSpec frameWith(std::uint32_t boneCount, std::uint32_t bone, const BoneKey& key)
{
    FrameSpec frame;
    frame.bones.resize(boneCount);
    if (bone < boneCount)
        frame.bones[bone] = key;
    return frame;
}

// An enabled state at time 0.
inline ZEPH::AnimState playing(ZEPH::Animation* animation, bool loop = false)
{
    ZEPH::AnimState state(animation);
    state.setEnable(true);
    state.setLoop(loop);
    return state;
}
}
