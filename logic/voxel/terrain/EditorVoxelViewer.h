#pragma once

#include "logic/instance/InstanceType.h"
#include "logic/movable/MovableNode.h"

namespace QUADRON
{
// In the editor, the editor camera as a voxel viewer: while in a scene it follows the current
// camera each tick and keeps the terrain around it loaded and meshed. Its viewer id is its
// runtime id. Only a terrain makes one (the class has no creator); outside the editor the voxel
// server refuses its registration and its moves find no viewer.
class EditorVoxelViewer : public MovableNode
{
public:
    static constexpr std::int32_t VIEW_DISTANCE = 700;
    static constexpr std::int32_t TICK_GROUP = 0;
    static constexpr std::int32_t ENTERED_SCENE = 1;
    static constexpr std::int32_t LEAVING_SCENE = 2;

    EditorVoxelViewer();

    // Declares the class "EditorVoxelViewer" (after MovableNode) and its script class, once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    void notification(std::int32_t code, bool reversed) override;

    std::uint64_t getViewerId() const { return static_cast<std::uint64_t>(getRuntimeID()); }
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;

private:
    void handleNotification(std::int32_t code);
};
}
