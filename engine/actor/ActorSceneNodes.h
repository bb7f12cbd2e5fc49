#pragma once

#include "engine/scene/SceneNode.h"

namespace ZEPH
{
// Deletes one of the actor's own scene nodes: through its parent while it has one (which forgets
// it), else directly; the pointer is left null.
inline void destroyActorSceneNode(SceneNode*& node)
{
    if (node == nullptr)
        return;
    if (SceneNode* parent = node->getParent())
        parent->destroyChild(node);
    else
        delete node;
    node = nullptr;
}
}
