#include "engine/actor/ActorBoneNodePlacement.h"
#include "engine/actor/ActorObject.h"
#include "engine/animation/Skeleton.h"

#include <algorithm>

namespace ZEPH
{
// The dummies follow the bones in the array and hang under their parents' nodes: updating them
// with their children is all they need.
void ActorObject::updateBoneNodes()
{
    if (m_pSkeleton == nullptr || !m_bBoneNodeMade)
        return;
    const Skeleton::BoneList& bones = m_pSkeleton->getBones();
    const std::size_t count = std::min(bones.size(), m_boneNodes.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        SceneNode* node = m_boneNodes[i];
        if (node == nullptr)
            continue;
        if (!bones[i]->isDummy())
            placeBoneNode(*node, *bones[i], m_pAnimBlender);
        node->update(true);
    }
}
}
