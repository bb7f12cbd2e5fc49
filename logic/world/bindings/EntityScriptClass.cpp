/*
 * Publishes the entity to map scripts as the class "Entity". registerEntityScriptClass hands the
 * opener to the instance registration, and the opener, given a script state, builds one long chain
 * that ties script names to Entity's fields and operations. Two enum descriptions come before it,
 * since the bindings of the moving style and the mode depend on them. Four entries do not belong
 * to a single entity: they come from the configuration functions and fill a table that the script
 * supplies.
 */
#include "logic/world/bindings/EntityScriptClass.h"

#include "engine/script/ScriptEnumRange.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/InstanceTextsCharge.h"
#include "logic/world/Entity.h"
#include "logic/world/bindings/EntityConfigScriptFunctions.h"

// An entity's moving style switches over its named values. Its mode is any number a script
// stores (its type is fixed, and the mode tests compare with the named ones).
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::Entity::MovingStyle>
    : LUA_REGISTER::ScriptEnumSpan<QUADRON::Entity::Normal, QUADRON::Entity::Walk>
{
};
// Like the specialisation above, this has to stand before the first code that uses the range of
// the enum, here the chain in openEntityScriptClass. C++ does not allow a template to be
// specialised after it has been instantiated implicitly for the same type.
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::Entity::Mode> : LUA_REGISTER::ScriptEnumInt32<QUADRON::Entity::Mode>
{
};

namespace QUADRON
{
namespace
{
// Properties first, then the methods by topic. Fields are read and written in place and notify
// nothing (the texts a script keeps, charged to it); the ride relation only changes through setRideOn, so its two fields are read-only.
// Virtual operations are bound as such, so the client's entity answers with its overrides.
void openEntityScriptClass(lua_State* L)
{
    // The parent's script name is asked from ClassDB by Object's type name instead of being
    // written out, so the two classes stay linked by whatever name ClassDB answers. The string is
    // a named local because the chain takes parent.c_str(), a pointer that would dangle if the
    // text were a temporary of an earlier statement.
    const ZEPH::String parent = ClassDB::getScriptName(Object::staticTypeName().str());
    // The quoted names are what scripts use, so renaming a C++ member is harmless to them while
    // changing a string is not. A variable is read as a field (entity.isMoving), a method is
    // called (entity:isSwimming()). Some state has both forms: writing forceSwimMode stores the
    // field directly, whereas setForceSwimMode runs the entity's operation. The four table
    // functions need their table as the first argument. The method entries take a bare member
    // address, so giving a bound method an overload makes that address ambiguous and calls for a
    // cast here.
    LUA_REGISTER::class_def<Entity>("Entity", L)
        .parent<Object>(parent.c_str())
        .variable<&Entity::name, &setChargedTextMember<Entity, &Entity::name>>("name")
        .variable<&Entity::curHp>("curHp")
        .variable<&Entity::curVp>("curVp")
        .variable<&Entity::platformUserId>("platformUserId")
        .variable<&Entity::movingStyle>("movingStyle")
        .variable<&Entity::isPlayer>("isPlayer")
        .variable<&Entity::baseActionScale>("baseActionScale")
        .property<&Entity::getRideOnId>("rideOnId")
        .property<&Entity::getRideOnIdx>("rideOnIdx")
        .variable<&Entity::hitchingToId>("hitchingToId")
        .variable<&Entity::hitchingPos>("hitchingPos")
        .variable<&Entity::isMoving>("isMoving")
        .variable<&Entity::fallingAction, &setChargedTextMember<Entity, &Entity::fallingAction>>("fallingAction")
        .variable<&Entity::onGround>("onGround")
        .variable<&Entity::isFlying>("isFlying")
        .variable<&Entity::enableSyncMovement>("enableSyncMovement")
        .variable<&Entity::justLoginOrLogout>("justLoginOrLogout")
        .variable<&Entity::isCanMouseHit>("isCanMouseHit")
        .variable<&Entity::forceTargetPos>("forceTargetPos")
        .variable<&Entity::lastPos>("lastPos")
        .variable<&Entity::forceTime>("forceTime")
        .variable<&Entity::isSimpleMove>("isSimpleMove")
        .variable<&Entity::motion>("motion")
        .variable<&Entity::forceSwimMode>("forceSwimMode")
        .variable<&Entity::forceClimbMode>("forceClimbMode")
        // Identity and life.
        .function("setName", chargingInstanceTexts<Entity, &Entity::setEntityName>)
        .method("getName", &Entity::getEntityName)
        .method("getOriginName", &Entity::getOriginName)
        .method("doHurtInC", &Entity::doHurtInC)
        .method("resetData", &Entity::resetData)
        .method("isControl", &Entity::isControl)
        // Movement.
        .method("isSwimming", &Entity::isSwimming)
        .method("jump", &Entity::jump)
        .method("getSpeed", &Entity::getSpeed)
        .method("changeMoveNode", &Entity::changeMoveNode)
        .method("setBodyTurnSpeed", &Entity::setBodyTurnSpeed)
        .method("getBodyTurnSpeed", &Entity::getBodyTurnSpeed)
        .method("debusFromRide", &Entity::debusFromRide)
        .method("seekRoundDroppablePos", &Entity::seekRoundDroppablePos)
        .method("isClimbing", &Entity::isClimbing)
        .method("getFlyMode", &Entity::getFlyMode)
        .method("setFlyMode", &Entity::setFlyMode)
        .method("getMoveStatus", &Entity::getMoveStatus)
        .method("tryMove", &Entity::tryMove)
        .method("setForceSwimMode", &Entity::setForceSwimMode)
        .method("setForceClimbMode", &Entity::setForceClimbMode)
        .method("fillBlock", &Entity::fillBlock)
        // Riding and hitching.
        .method("setRideOnAttachPointsIndex", &Entity::setRideOnAttachPointsIndex)
        .method("setRideOn", &Entity::setRideOn)
        .method("getHitchingId", &Entity::getHitchingId)
        .method("resetHitchingInfo", &Entity::resetHitchingInfo)
        // What is underfoot.
        .method("getCollidableUnderfootInstanceId", &Entity::getCollidableUnderfootInstanceId)
        .method("getCollidableUnderfootObjId", &Entity::getCollidableUnderfootObjId)
        .method("getCollidableUnderfootBlockId", &Entity::getCollidableUnderfootBlockId)
        .method("getLastCollidableUnderfootObjId", &Entity::getLastCollidableUnderfootObjId)
        .method("getLastCollidableUnderfootBlockId", &Entity::getLastCollidableUnderfootBlockId)
        // Live properties and buffs; the four table functions take no entity.
        .method("calcBuffProp", &Entity::calcBuffProp)
        .function("GetAllProp", &entityGetAllProp)
        .function("GetAllCfg", &entityGetAllCfg)
        .function("GetAllPropType", &entityGetAllPropType)
        .function("GetAllPropIndex", &entityGetAllPropIndex)
        .method("deltaEntityProp", &Entity::deltaEntityProp)
        .method("recoverEntityProp", &Entity::recoverEntityProp)
        .method("getEntityProp", &Entity::getEntityProp)
        .method("setPropertyInt", &Entity::setPropertyInt)
        .method("setPropertyFloat", &Entity::setPropertyFloat)
        .method("getPropertyInt", &Entity::getPropertyInt)
        .method("getPropertyFloat", &Entity::getPropertyFloat)
        // Modes, camera, selection and target.
        .method("setSelected", &Entity::setSelected)
        .method("getSelected", &Entity::getSelected)
        .method("setCameraMode", &Entity::setCameraMode)
        .method("isCameraMode", &Entity::isCameraMode)
        .method("setMode", &Entity::setMode)
        .method("getMode", &Entity::getMode)
        .method("getCommonMode", &Entity::getCommonMode)
        .method("getObserverMode", &Entity::getObserverMode)
        .method("getFreedomMode", &Entity::getFreedomMode)
        .method("isWatch", &Entity::isWatch)
        .method("setTargetId", &Entity::setTargetId)
        .method("getTargetId", &Entity::getTargetId)
        .method("getEnteredEntities", &Entity::getEnteredEntities)
        // The block-grid path.
        .method("generateNavigateToPos", &Entity::generateNavigateToPos)
        .method("resetNavigate", &Entity::resetNavigate)
        .method("checkNavigateHasPath", &Entity::checkNavigateHasPath)
        .method("getCurNavigatePos", &Entity::getCurNavigatePos)
        .method("incrementNavigate", &Entity::incrementNavigate)
        .method("removeCanMoveToBlock", &Entity::removeCanMoveToBlock)
        .method("addCanMoveToBlock", &Entity::addCanMoveToBlock)
        .method("removeCannotMoveToBlock", &Entity::removeCannotMoveToBlock)
        .method("addCannotMoveToBlock", &Entity::addCannotMoveToBlock)
        .method("getCurrentPathLength", &Entity::getCurrentPathLength)
        .method("getPathPointPos", &Entity::getPathPointPos)
        .method("findPath", &Entity::findPath)
        // The tile-map path.
        .method("searchPathTo", &Entity::searchPathTo)
        .method("searchPathTowards", &Entity::searchPathTowards)
        .method("searchPathTowardsPos", &Entity::searchPathTowardsPos)
        .method("clearPath", &Entity::clearPath)
        .method("pathSize", &Entity::pathSize)
        .method("get2dNexPathMotion", &Entity::get2dNexPathMotion);
}
}

// Does not touch a script state itself: it only passes on the opener, which receives its lua_State
// when it is called. New script members therefore belong in openEntityScriptClass, not here.
void registerEntityScriptClass()
{
    // The template arguments name the class, its parent and the parent's registration function, so
    // Object's registration travels with this one. The name given here and the one given to
    // class_def in the opener are both "Entity" and have to be changed together.
    INSTANCE_BINDER::registerInstanceClassOnce<Entity, Object, &Object::registerLuaClass>("Entity", false,
                                                                                          &openEntityScriptClass);
}
}
