#pragma once

#include "client/nodes/ListedNode.h"
#include "engine/math/Vector3.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>
#include <string>

struct lua_State;

namespace QUADRON
{
// A node that follows a named engine camera: every frame it takes the camera's position plus
// its offset turned by the camera's orientation, and the camera's orientation, so what hangs
// under it moves with that camera. A camera that is not found takes the node out of the live
// list until it enters a scene again. Not creatable by class name. Main thread only.
class CameraNode : public ListedNode<CameraNode>
{
public:
    CameraNode(const std::string& cameraName, const ZEPH::Vector3& offset);
    ~CameraNode() override;

    // Declares "CameraNode" (after MovableNode) and its script class with "Create" once; it
    // has no creator.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // A node not yet in a scene.
    static CameraNode* create(const std::string& cameraName, const ZEPH::Vector3& offset);
    // Script: CameraNode.Create(name, {x, y, z}).
    static int luaCreate(lua_State* L);

    // Once a frame, from the render world: every node listed at the frame's start follows its
    // camera once, in list order; the time is not used.
    static void updateAll(float frameTime);

    const std::string& getCameraName() const { return m_strCameraName; }
    const ZEPH::Vector3& getOffset() const { return m_offset; }

private:
    void followCamera();

    std::string m_strCameraName;
    ZEPH::Vector3 m_offset;
};
}
