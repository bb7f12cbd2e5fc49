/*
 * Places a scene node at a bone, using the blender's pose when it is complete and the bone's own
 * values otherwise.
 */
#pragma once

#include "engine/animation/AnimBlender.h"
#include "engine/animation/Bone.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
// The blender's pose composed with the bone's rest values; the rest values alone without a pose.
inline void placeBoneNode(SceneNode& node, const Bone& bone, const AnimBlender* blender)
{
    const std::int32_t index = bone.getId();
    const Quaternion* orientation = blender != nullptr ? blender->getBoneOrientation(index) : nullptr;
    const Vector3* position = blender != nullptr ? blender->getBonePosition(index) : nullptr;
    const Vector3* scale = blender != nullptr ? blender->getBoneScale(index) : nullptr;
    // The pose is used only when all three values are there, so a partial one is never mixed with
    // rest values.
    if (orientation != nullptr && position != nullptr && scale != nullptr)
    {
        node.setLocalScaling(bone.getScale() * *scale);
        node.setLocalOrientation(*orientation * bone.getOrientation());
        // The pose turns the rest offset before adding its own: position (0,1,0) with a quarter
        // turn about z takes rest (1,0,0) to (0,2,0).
        node.setLocalPosition(*position + *orientation * bone.getPosition());
    }
    else
    {
        node.setLocalPosition(bone.getPosition());
        node.setLocalOrientation(bone.getOrientation());
        node.setLocalScaling(bone.getScale());
    }
    node.update(false);
}
}
