// The script handles of scene nodes, kept beside them. Main thread only, as nodes are.
#include "engine/scene/SceneNode.h"
#include "engine/script/SideHandleTable.h"

namespace ZEPH
{
namespace
{
// Never destroyed: nodes that singletons delete at exit still free their slots.
LUA_REGISTER::SideHandleTable& nodeHandles()
{
    static auto* handles = new LUA_REGISTER::SideHandleTable;
    return *handles;
}
}

void SceneNode::forgetScriptHandle() const
{
    nodeHandles().forget(this);
}
}

std::uint32_t LUA_REGISTER::RestrictedHandleTraits<ZEPH::SceneNode>::handleOf(const ZEPH::SceneNode& node)
{
    return ZEPH::nodeHandles().handleOf(&node);
}

ZEPH::SceneNode* LUA_REGISTER::RestrictedHandleTraits<ZEPH::SceneNode>::resolve(std::uint32_t handle)
{
    return static_cast<ZEPH::SceneNode*>(ZEPH::nodeHandles().resolve(handle));
}
