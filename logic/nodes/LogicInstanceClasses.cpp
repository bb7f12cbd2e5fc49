/*
 * Calls the registrars of the logic classes one after another, with two installers, for static
 * batch shapes and terrain saving, among them. It holds no state and checks no results: the work
 * and the guard against a second run lie in the registrars. A new class joins by including its
 * header and adding its call to the sequence.
 */
#include "logic/nodes/LogicInstanceClasses.h"

#include "logic/collisionbody/CollisionObject.h"
#include "logic/collisionbody/Rigidbody.h"
#include "logic/constraint/ConstraintBase.h"
#include "logic/constraint/ConstraintPivot.h"
#include "logic/constraint/FixedConstraint.h"
#include "logic/constraint/RodConstraint.h"
#include "logic/constraint/RopeConstraint.h"
#include "logic/constraint/SpringConstraint.h"
#include "logic/constraint/HingeConstraint.h"
#include "logic/constraint/SliderConstraint.h"
#include "logic/csg/CSGShape.h"
#include "logic/csg/Decal.h"
#include "logic/csg/MeshPart.h"
#include "logic/csg/MountPoint.h"
#include "logic/csg/Part.h"
#include "logic/force/Force.h"
#include "logic/force/Torque.h"
#include "logic/force/VehicleControl.h"
#include "logic/instance/Instance.h"
#include "logic/instance/PartStorage.h"
#include "logic/instance/Workspace.h"
#include "logic/navigation/NavigationMgr.h"
#include "logic/nodes/AutoStaticBatchShapeAccess.h"
#include "logic/voxel/terrain/EditorVoxelViewer.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/nodes/TerrainEngineSave.h"
#include "logic/movable/MovableNode.h"
#include "logic/movable/SceneUI.h"
#include "logic/nodes/ActorNode.h"
#include "logic/nodes/AudioNode.h"
#include "logic/nodes/EffectNode.h"
#include "logic/nodes/Bullet.h"
#include "logic/nodes/EffectPart.h"
#include "logic/nodes/Empty.h"
#include "logic/nodes/Folder.h"
#include "logic/nodes/Light.h"
#include "logic/nodes/Model.h"
#include "logic/nodes/PartOperation.h"
#include "logic/nodes/RegionPart.h"
#include "logic/world/BasePart.h"
#include "logic/world/DropItem.h"
#include "logic/world/DynamicCustomPlayerMove.h"
#include "logic/world/MapInstanceProxy.h"
#include "logic/world/Missile.h"
#include "logic/world/MoveBase.h"
#include "logic/world/Object.h"
#include "logic/world/PlayerMove.h"
#include "logic/world/Trigger.h"
#include "logic/world/bindings/EntityScriptClass.h"

namespace QUADRON
{
// There is no flag here against a second call. Light and Model, for example, return early from
// registerClass when registerInstanceClassOnce answers false.
void registerLogicInstanceClasses()
{
    // The fixed order of the logic classes; each registrar runs its parent's first and only
    // once, so the order never meets a missing parent. Classes not built yet join in their
    // places as they are.
    ActorNode::registerClass();
    BasePart::registerClass();
    CSGShape::registerClass();
    SceneUI::registerClass();
    AudioNode::registerClass();
    Folder::registerClass();
    // Folder and other classes derived from Instance come earlier in the list. Their registrars
    // have already run this one as their parent's, so the call finds nothing left to do.
    Instance::registerClass();
    MapInstanceProxy::registerClass();
    // Model names MovableNode as its parent although that call comes next; registering Model
    // brings its parent in first.
    Model::registerClass();
    MovableNode::registerClass();
    Part::registerClass();
    PartOperation::registerClass();
    PartStorage::registerClass();
    RegionPart::registerClass();
    Workspace::registerClass();
    Empty::registerClass();
    installAutoStaticBatchShapes();
    // From here on many classes call their registrar registerLuaClass, and Trigger has
    // registerTypes; an entry must use the name its class declares.
    CollisionObject::registerLuaClass();
    Rigidbody::registerLuaClass();
    Object::registerLuaClass();
    registerEntityScriptClass();
    DropItem::registerLuaClass();
    Missile::registerLuaClass();
    MoveBase::registerClass();
    PlayerMove::registerClass();
    DynamicPlayerMove::registerClass();
    DynamicCustomPlayerMove::registerClass();
    Trigger::registerTypes();
    ConstraintPivot::registerLuaClass();
    ConstraintBase::registerLuaClass();
    FixedConstraint::registerLuaClass();
    RodConstraint::registerLuaClass();
    RopeConstraint::registerLuaClass();
    SpringConstraint::registerLuaClass();
    HingeConstraint::registerLuaClass();
    SliderConstraint::registerLuaClass();
    Decal::registerClass();
    EffectNode::registerClass();
    Bullet::registerClass();
    EffectPart::registerClass();
    MountPoint::registerClass();
    MeshPart::registerClass();
    Force::registerLuaClass();
    Torque::registerLuaClass();
    VehicleControl::registerLuaClass();
    NavigationMgr::registerClass();
    // Light's script opener asks the class database for MovableNode's script name, which is
    // registered well before this point.
    Light::registerClass();
    EditorVoxelViewer::registerClass();
    VoxelTerrain::registerClass();
    installTerrainEngineSave();
}
}
