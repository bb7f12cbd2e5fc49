/*
 * Ties one watch to one node through a pointer on each side, and watch() and unlink() change both
 * pointers and the node's watched flag together.
 */
#include "engine/scene/SceneNodeWatch.h"

#include "engine/scene/SceneNode.h"

namespace ZEPH
{
void SceneNodeWatch::watch(SceneNode& node)
{
    release();
    if (node.m_pWatch != nullptr)
        node.m_pWatch->unlink();
    node.m_pWatch = this;
    node.m_bWatched = true;
    m_pNode = &node;
}

void SceneNodeWatch::unlink()
{
    m_pNode->m_pWatch = nullptr;
    m_pNode->m_bWatched = false;
    m_pNode = nullptr;
}
}
