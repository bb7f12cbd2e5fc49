/*
 * Makes a node copy the position and orientation of an engine camera found by name. Scripts build
 * one through Create, which reads a name and an offset table from the Lua stack and leaves the
 * making to the script instance helper. Once a frame updateAll walks the live list, and each node
 * looks its camera up afresh, so no camera pointer is kept that could go stale.
 */
#include "client/nodes/CameraNode.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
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
void openCameraNodeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(CameraNode), "CameraNode");
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<CameraNode>("CameraNode", L)
        .parent<MovableNode>(parent.c_str())
        .function("Create", &CameraNode::luaCreate);
}

// A field that is missing or no number counts 0.
float numberField(lua_State* L, int table, const char* name)
{
    // lua_tonumber also converts numeric strings, so "2.5" counts as 2.5. The pop leaves the stack
    // as it was found.
    lua_getfield(L, table, name);
    const float value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}
}

CameraNode::CameraNode(const std::string& cameraName, const ZEPH::Vector3& offset)
    : m_strCameraName(cameraName), m_offset(offset)
{
}

CameraNode::~CameraNode() = default;

QUADRON_DEFINE_INSTANCE_TYPE(CameraNode, MovableNode, "CameraNode")

void CameraNode::registerClass()
{
    // Bound creatable as the class is, the registrar finds no default constructor and says so.
    INSTANCE_BINDER::registerInstanceClassOnce<CameraNode, MovableNode>("CameraNode", true,
                                                                        &openCameraNodeScriptClass);
}

CameraNode* CameraNode::create(const std::string& cameraName, const ZEPH::Vector3& offset)
{
    return new CameraNode(cameraName, offset);
}

int CameraNode::luaCreate(lua_State* L)
{
    // A number reads as its text; any other value that is no string as the empty name.
    std::string name;
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)
    {
        // The explicit length keeps a name with embedded zero bytes whole. For a number,
        // lua_tolstring turns the stack slot itself into a string.
        std::size_t length = 0;
        const char* text = lua_tolstring(L, 1, &length);
        name.assign(text, length);
    }
    ZEPH::Vector3 offset(0.0f, 0.0f, 0.0f);
    // C++ leaves the order of these three reads open, which is harmless because each restores the
    // stack. Without a table the offset stays zero.
    if (lua_type(L, 2) == LUA_TTABLE)
        offset = ZEPH::Vector3(numberField(L, 2, "x"), numberField(L, 2, "y"), numberField(L, 2, "z"));
    // The lambda refers to this function's locals, so it has to run before luaCreate returns.
    return pushScriptMadeInstance(L, "CameraNode", [&name, &offset] { return create(name, offset); });
}

void CameraNode::updateAll(float)
{
    forEachListed([](CameraNode& node) { node.followCamera(); });
}

void CameraNode::followCamera()
{
    const ZEPH::CameraManager* cameras = ZEPH::CameraManager::Instance();
    // A missing manager and an unknown name end alike, in a null camera.
    const ZEPH::Camera* camera = cameras != nullptr ? cameras->findCamera(m_strCameraName) : nullptr;
    if (camera == nullptr)
    {
        // Runs inside updateAll's walk, so the list must allow a node to leave while it is being
        // visited. The node keeps its last position and orientation.
        list().leave(*this);
        return;
    }
    const ZEPH::Quaternion& orientation = camera->getOrientation();
    // The offset is in the camera's own axes: with the camera at (10, 0, 0) turned half round
    // about Y, an offset of (0, 0, 5) puts the node at (10, 0, -5).
    setPosition(camera->getPosition() + orientation * m_offset);
    setWorldQuaternion(orientation);
}
}
