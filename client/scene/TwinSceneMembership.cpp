/*
 * Turns a node's notification codes into adding, removing or updating its drawable in the client
 * scene, with the caller's flag deciding which of them applies.
 */
#include "client/scene/TwinSceneMembership.h"

#include "client/scene/RenderableBase.h"
#include "client/scene/SceneClient.h"
#include "logic/movable/MovableNode.h"

#include <algorithm>

namespace QUADRON::TwinSceneMembership
{
void follow(MovableNode& node, RenderableBase& drawable, bool& added, std::int32_t code, const Codes& codes)
{
    const bool enter = code == codes.enter;
    const bool leave = code == codes.leave;
    // Zero is ruled out before the search: code 0 would otherwise match the unused place in {3,
    // 23, 0} and count as a move.
    const bool moved = code != 0 && std::find(codes.transform.begin(), codes.transform.end(), code) != codes.transform.end();
    if (!enter && !leave && !moved)
        return;
    auto* scene = node.isInScene() ? dynamic_cast<SceneClient*>(node.getScene()) : nullptr;
    if (scene == nullptr)
        return;
    if (enter && !added)
    {
        scene->addRenderable(&drawable, node.getWorldAABB(false));
        added = true;
    }
    else if (leave && added)
    {
        scene->removeRenderable(&drawable);
        added = false;
    }
    else if (moved && added)
        scene->updateRenderable(&drawable, node.getWorldAABB(false));
}
}
