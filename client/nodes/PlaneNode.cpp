/*
 * Gives scripts a flat coloured rectangle with a material. luaCreate checks its argument and
 * passes the material to create, which gives the node its renderer. RenderTick then has each
 * listed node run updateRender, which fills in the quad on the first pass and afterwards only
 * uploads and queues it. The node owns the renderer, and the renderer holds the material.
 */
#include "client/nodes/PlaneNode.h"

#include "client/linerender/bindings/MaterialScriptRef.h"
#include "engine/math/Vector3.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/ScriptMadeInstance.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
void openPlaneNodeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(PlaneNode), "PlaneNode");
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<PlaneNode>("PlaneNode", L).parent<MovableNode>(parent.c_str()).function(
        "Create", &PlaneNode::luaCreate);
}
}

PlaneNode::PlaneNode() = default;

PlaneNode::~PlaneNode() = default;

QUADRON_DEFINE_INSTANCE_TYPE(PlaneNode, MovableNode, "PlaneNode")

void PlaneNode::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<PlaneNode, MovableNode>("PlaneNode", true, &openPlaneNodeScriptClass);
}

PlaneNode* PlaneNode::create(ZEPH::Material* material)
{
    // The default constructor leaves the renderer null, so a node gets one only by this way.
    auto* node = new PlaneNode();
    node->m_pRenderer = std::make_unique<PlaneNodeRenderer>(material);
    return node;
}

int PlaneNode::luaCreate(lua_State* L)
{
    ZEPH::Material* material = nullptr;
    // A missing argument is not nil: it meets the userdata check below.
    if (lua_type(L, 1) != LUA_TNIL)
    {
        // A userdata of another kind gives null from the cast and ends in the Lua error below;
        // luaL_error does not return.
        auto* proxy = dynamic_cast<LUA_REGISTER::AutoRefProxy<ZEPH::Material>*>(LUA_REGISTER::ProxyImpl::check(L, 1));
        if (proxy == nullptr)
            return luaL_error(L, "ProxyDataToCpp error: need to be ZEPH::Ref");
        material = proxy->object();
    }
    return pushScriptMadeInstance(L, "PlaneNode", [material] { return create(material); });
}

void PlaneNode::RenderTick(float)
{
    forEachListed([](PlaneNode& node) { node.updateRender(); });
}

void PlaneNode::updateRender()
{
    // Checked before the rebuild flag, so a node without a renderer leaves the flag as it is.
    if (m_pRenderer == nullptr)
        return;
    // The flag starts true and is only ever lowered, so the quad takes the transform and colour
    // the node has at this moment.
    if (m_bRebuild)
    {
        m_bRebuild = false;
        buildQuad();
    }
    // The upload has to come first: it decides whether there is geometry, and queueForFrame does
    // nothing without it.
    m_pRenderer->upload();
    m_pRenderer->queueForFrame();
}

void PlaneNode::buildQuad()
{
    const ZEPH::Vector3 p = getLocalPosition();
    const ZEPH::Vector3 s = getLocalScale();
    const ZEPH::Vector3 r = getLocalRotation();
    // Half the scale times the rotation angle in degrees, per axis: the size games are made for,
    // so a plane node that is not turned has no area.
    const float hw = 0.5f * s.x * r.x;
    // With scale (2, 4) and rotation (90, 45), hw is 0.5 * 2 * 90 = 90 and hh is 0.5 * 4 * 45 =
    // 90, so around the origin the corners run from (-90, -90) to (90, 90).
    const float hh = 0.5f * s.y * r.y;
    m_pRenderer->buildQuad(ZEPH::Vector3(p.x - hw, p.y - hh, p.z), ZEPH::Vector3(p.x + hw, p.y - hh, p.z),
                           ZEPH::Vector3(p.x + hw, p.y + hh, p.z), ZEPH::Vector3(p.x - hw, p.y + hh, p.z), m_color);
}
}
