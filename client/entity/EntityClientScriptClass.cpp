/*
 * Gives Lua the classes EntityClient and EntityClientMainPlayer, with the names scripts call and
 * the conversions their value types need. LuaValue turns results into tables and reads an action
 * table; ScriptTextBytes and CallMakes estimate what a call will make an entity keep, so that it
 * can be charged to the script. Each registerClass does its work once and hands registerTwin the
 * registrar of its base, which links the main player to EntityClient and that to Entity. The
 * specializations must stay above registerClass, since C++ wants them declared before the first
 * use that would instantiate the template.
 */
#include "client/entity/EntityClient.h"

#include "client/entity/ControlBase.h"
#include "client/twin/ClientTwin.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/LuaValue.h"
#include "logic/instance/InstanceTextsCharge.h"
#include "logic/instance/ScriptMadeInstance.h"
#include "logic/world/BasePart.h"
#include "logic/world/bindings/BlockPosLuaValue.h"
#include "logic/world/bindings/EntityScriptClass.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
// The actor's body parts: "master.slave" to the array of its mesh names.
template <>
struct LuaValue<QUADRON::EntityClient::BodyMeshes>
{
    // Leaves one new table on the stack, with a string array under each part's key. An empty map
    // gives an empty table and not nil, so a script can loop over the result without a test.
    static void push(lua_State* L, const QUADRON::EntityClient::BodyMeshes& value)
    {
        // The size is only a hint that saves rehashing while the keys are added; the array part is
        // asked for with 0, as the keys are strings.
        lua_createtable(L, 0, static_cast<int>(value.parts.size()));
        for (const auto& [part, meshes] : value.parts)
        {
            pushStringArray(L, meshes);
            // The mesh array is on top and the outer table just under it, hence -2; lua_setfield
            // pops the array, so the stack has the same height at each round.
            lua_setfield(L, -2, part.c_str());
        }
    }
};

// {vMin = Vector3, vMax = Vector3}, or an empty table for no box.
template <>
struct LuaValue<QUADRON::EntityClient::PartBox>
{
    static void push(lua_State* L, const QUADRON::EntityClient::PartBox& value)
    {
        // The table is made before the test, so either path leaves exactly one value on the stack;
        // a script can tell a missing box by vMin being nil.
        lua_createtable(L, 0, 2);
        if (!value.found)
            return;
        pushVector3Table(L, value.min);
        lua_setfield(L, -2, "vMin");
        pushVector3Table(L, value.max);
        lua_setfield(L, -2, "vMax");
    }
};

// The script's string table (ContainerTables' rule).
template <>
struct LuaValue<QUADRON::EntityClient::ActionTable>
{
    // This conversion only reads: an ActionTable can be an argument of a bound method, while
    // returning one to a script would need a push here as well.
    static QUADRON::EntityClient::ActionTable read(lua_State* L, int idx) { return {readStringMap(L, idx)}; }
};
}

// What an action table may add to what the entity keeps: its entries and texts.
template <>
struct QUADRON::ScriptTextBytes<QUADRON::EntityClient::ActionTable>
{
    static constexpr bool Counts = true;
    // The estimate covers the table as it was passed, without comparing it with what the entity
    // holds already, so a second call with the same table is estimated at the same size.
    static std::size_t of(const QUADRON::EntityClient::ActionTable& table) { return heldTextBytes(table.entries); }
};

// A new effect's record and system, an overlay colour's queued call, a new socket's child
// actor and a child's action queued while it loads are counted before the call that makes them
// (EntityClient::effectAddBytes, overlayColorAddBytes, childActorAddBytes, childActionAddBytes).
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::EntityClient::addEffect>
{
    static constexpr bool Counts = true;
    // The name and the file alone decide the estimate; the pack takes whatever arguments follow,
    // so the same function fits methods with different tails.
    template <typename... Rest>
    static std::size_t of(const QUADRON::EntityClient& entity, const ZEPH::String& name, const ZEPH::String& file,
                          const Rest&...)
    {
        return entity.effectAddBytes(name, file);
    }
};
// Inheriting the addEffect estimate needs addPluginEffect to begin with the same two strings, name
// and then file; if its first parameters change, it needs an estimate of its own.
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::EntityClient::addPluginEffect>
    : LUA_REGISTER::CallMakes<&QUADRON::EntityClient::addEffect>
{
};
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::EntityClient::setOverlayColor>
{
    static constexpr bool Counts = true;
    // Both arguments stay unnamed because the cost lies in the queued call, which
    // overlayColorAddBytes judges from the entity alone. They are still listed so that the
    // estimate can be called with the arguments of the method.
    static std::size_t of(const QUADRON::EntityClient& entity, const ZEPH::String&, const ZEPH::Color&)
    {
        return entity.overlayColorAddBytes();
    }
};
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::EntityClient::addChildActor>
{
    static constexpr bool Counts = true;
    // The socket goes in beside the parameters, since only a new one brings a child actor to
    // count; the table is passed on as a visitor and is not read at this point.
    static std::size_t of(const QUADRON::EntityClient& entity, const ZEPH::String& socket,
                          const LUA_REGISTER::TableVisitor& parameters)
    {
        return entity.childActorAddBytes(socket, parameters);
    }
};

template <>
struct LUA_REGISTER::CallMakes<&QUADRON::EntityClient::playChildBaseAction>
{
    static constexpr bool Counts = true;
    // The action's text is passed as well as the socket, because a child that is still loading has
    // to keep that text until it can play it.
    static std::size_t of(const QUADRON::EntityClient& entity, const ZEPH::String& socket, const ZEPH::String& action)
    {
        return entity.childActionAddBytes(socket, action);
    }
};

namespace QUADRON
{
namespace
{
constexpr const char* EntityClientLuaName = "EntityClient";
constexpr const char* MainPlayerLuaName = "EntityClientMainPlayer";

// The pointer arrives as an ordinary argument, so any signature fits, but its value cannot serve
// as a template argument: a CallMakes estimate keyed on the method cannot be chosen from here.
// Setters whose kept texts or estimates are to be charged go through texts instead.
template <typename Method>
LUA_REGISTER::AutoRunner::Entry method(const char* name, Method pointer)
{
    return ClientTwin::methodEntry<EntityClient>(EntityClientLuaName, name, pointer);
}

// A setter of what the entity keeps for scripts (texts, tables), charged to the script
// (EntityClient::setterTextBytes).
template <auto Method>
LUA_REGISTER::AutoRunner::Entry texts(const char* name)
{
    // The method is a template argument, which lets the compiler pick the CallMakes specialization
    // that belongs to it. A setter with several overloads would need a cast to name one of them
    // here.
    return ClientTwin::chargingTextsEntry<EntityClient, Method>(EntityClientLuaName, name);
}

// An entry is something that can be called with the Lua state, so this function stands in the list
// beside the ones that method and texts make. It has its own form because CreateEntity is bound
// through scriptMadeBy, with ScriptChargeBytes as the charge, which neither helper offers.
void openCreateEntity(lua_State* L)
{
    LUA_REGISTER::class_def<EntityClient>(EntityClientLuaName, L)
        .function("CreateEntity", &scriptMadeBy<&EntityClient::CreateEntity, EntityClient::ScriptChargeBytes>);
}

using Self = EntityClient;
}

// A script's name need not be the method's: setShowName and setShowName1 share one method,
// getBaseAction calls getBaseActionLowerCase, and getRenderPosition calls getInterpolatedPosition
// with one float, not the C++ getRenderPosition. Look up the pointer in the list before changing a
// method, since scripts depend on the quoted name. The casts choose one overload, as the bare
// address of an overloaded method gives no type to deduce.
void EntityClient::registerClass()
{
    // The flag lives as long as the process and is set before registerTwin is called, so a nested
    // call finds it set and returns at once instead of starting over.
    static bool s_registered = false;
    if (s_registered)
        return;
    // Names entered more than once, such as refreshUpperAction and refreshBaseAction, must go on
    // pointing to the same method in each place. If one entry were changed alone, the method a
    // script reaches would depend on the order of the list.
    s_registered = true;
    // In the order scripts have always seen them; a name registered again sets the same closure.
    ClientTwin::registerTwin<EntityClient, Entity>(
        &registerEntityScriptClass, EntityClientLuaName, false,
        {
            texts<&Self::setShowName>("setShowName"),
            texts<&Self::setShowName>("setShowName1"),
            texts<&Self::showHeadMessage>("showHeadMessage"),
            texts<&Self::showHeadMessage1>("showHeadMessage1"),
            method("setGuideTarget", &Self::setGuideTargetAt),
            method("setGuideTarget1", &Self::setGuideTargetEntity),
            method("setFishingHookPos", &Self::setFishingHookPos),
            openCreateEntity,
            texts<&Self::updateAttachModel>("updateAttachModel"),
            texts<&Self::updateModelScale>("updateModelScale"),
            texts<&Self::updateModelOffset>("updateModelOffset"),
            method("getModelOffset", &Self::getModelOffset),
            method("setActorCustomColor", &Self::setActorCustomColor),
            method("setNaturalColor", &Self::setNaturalColor),
            method("getNaturalColor", &Self::getNaturalColor),
            method("isActorPrepared", &Self::isActorPrepared),
            texts<&Self::setAlwaysAction>("setAlwaysAction"),
            texts<&Self::updateUpperAction>("updateUpperAction"),
            texts<&Self::updateUpperAction1>("updateUpperAction1"),
            method("SetControl", &Self::setControl),
            method("getUpperActionTicks", &Self::getUpperActionTicks),
            method("getBaseAction", &Self::getBaseActionLowerCase),
            method("getUpperAction", &Self::getUpperActionLowerCase),
            texts<&Self::setBaseAction>("setBaseAction"),
            texts<&Self::setUpperAction>("setUpperAction"),
            method("getPrevBaseAction", &Self::getPrevBaseActionLowerCase),
            method("getPrevUpperAction", &Self::getPrevUpperActionLowerCase),
            texts<&Self::setPreBaseAction>("setPreBaseAction"),
            texts<&Self::setPreUpperAction>("setPreUpperAction"),
            texts<&Self::setActionMapping>("setActionMapping"),
            texts<&Self::setActionMapping1>("setActionMapping1"),
            method("getActionMapping", &Self::getActionMapping),
            method("removeActionMapping", &Self::removeActionMapping),
            method("GetActionChannel", &Self::getActionChannel),
            method("setDead", &Self::setDead),
            method("isDead", &Self::isDead),
            method("getInvisible", &Self::getInvisible),
            method("setInvisible", &Self::setInvisible),
            method("destroyBlockStart", &Self::destroyBlockStart),
            method("destroyBlockStop", &Self::destroyBlockStop),
            method("destroyBlockCast", &Self::destroyBlockCast),
            method("getBodyYaw", &Self::getBodyYaw),
            method("getRenderEyePos", &Self::getRenderEyePos),
            method("getRenderPosition",
                   static_cast<ZEPH::Vector3 (Self::*)(float) const>(&Self::getInterpolatedPosition)),
            method("getRenderRotation", static_cast<ZEPH::Quaternion (Self::*)(float) const>(&Self::getRenderRotation)),
            method("getRenderYaw", &Self::getRenderYaw),
            method("getRenderPitch", &Self::getRenderPitch),
            method("setBodyYaw", &Self::setBodyYaw),
            method("setShowHpColor", &Self::setShowHpColor),
            method("getShowHpColor", &Self::getShowHpColor),
            method("setShowHpMode", &Self::setShowHpMode),
            method("setShowHpTextColor", &Self::setShowHpTextColor),
            method("updateHoldModel", &Self::updateHoldModel),
            texts<&Self::addEffect>("addEffect"),
            texts<&Self::addPluginEffect>("addPluginEffect"),
            method("delEffect", &Self::delEffect),
            method("getActorCorner", &Self::getActorCorner),
            method("getActorCenter", &Self::getActorCenter),
            method("getActorSize", &Self::getActorSize),
            texts<&Self::doChangeActor>("doChangeActor"),
            method("getActorName", &Self::getActorName),
            method("getFirstPRVActorName", &Self::getFirstPRVActorName),
            texts<&Self::setFirstPRVActorName>("setFirstPRVActorName"),
            texts<&Self::doChangeFirstPRVActor>("doChangeFirstPRVActor"),
            method("setActorScale", &Self::setActorScale),
            method("setActorScaleX", &Self::setActorScaleX),
            method("setActorScaleY", &Self::setActorScaleY),
            method("setActorScaleZ", &Self::setActorScaleZ),
            method("getActorScale", &Self::getActorScale),
            method("getActorRealScale", &Self::getActorRealScale),
            method("getSocketNode", &Self::getSocketNode),
            method("getSocketPosition", &Self::getSocketPosition),
            method("getSocketRotation", &Self::getSocketRotation),
            method("setAlpha", &Self::setAlpha),
            method("setAlphaEx", &Self::setAlphaEx),
            method("play3dSound", &Self::play3dSound),
            method("setMove", &Self::setMove),
            method("setGuide2Target", &Self::setGuide2TargetEntity),
            method("setGuideLineTexture", &Self::setGuideLineTexture),
            method("setGuide2LineSpeed", &Self::setGuide2LineSpeed),
            method("delGuideTarget", &Self::delGuideTarget),
            method("setGuidePosition", &Self::setGuidePosition),
            method("setDrawGuide", &Self::setDrawGuide),
            method("isOnRide", &Self::isOnRide),
            texts<&Self::setBlock>("setBlock"),
            texts<&Self::fillBlock>("fillBlock"),
            method("clearBlock", &Self::clearBlock),
            texts<&Self::setPassenger>("setPassenger"),
            texts<&Self::setActions>("setActions"),
            texts<&Self::setIgnoreCheckSelfBaseActions>("setIgnoreCheckSelfBaseActions"),
            method("setEdge", &Self::setEdge),
            method("setXRay", &Self::setXRay),
            method("setEdgeWithDepth", &Self::setEdgeWithDepth),
            method("setGhost", &Self::setGhost),
            texts<&Self::changeMeshTexture>("changeMeshTexture"),
            texts<&Self::setTransparentPureColorMode>("setTransparentPureColorMode"),
            method("getBodyMeshMap", &Self::getBodyMeshMap),
            method("getPartsAABB", &Self::getPartsAABB),
            method("getCollisionMesh", &Self::getCollisionMesh),
            method("setActorHide", &Self::setActorHide),
            method("setRideOnRenderPosQueueSize", &Self::setRideOnRenderPosQueueSize),
            method("getActorHide", &Self::getActorHide),
            method("setActorLineNumber", &Self::setActorLineNumber),
            method("getActorLineNumber", &Self::getActorLineNumber),
            method("setHoldModelARGBStrength", &Self::setHoldModelARGBStrength),
            method("getHoldModelARGBStrength", &Self::getHoldModelARGBStrength),
            method("setActorPostionDirty", &Self::setActorPostionDirty),
            texts<&Self::updateBodyPartsColor>("updateBodyPartsColor"),
            texts<&Self::updateBodyPartsBloom>("updateBodyPartsBloom"),
            method("refreshUpperAction", &Self::refreshUpperAction),
            texts<&Self::setHandItemBoneName>("setHandItemBoneName"),
            texts<&Self::setFirstPRVHandItemBoneName>("setFirstPRVHandItemBoneName"),
            method("scaleHandItem", &Self::scaleHandItem),
            method("setHandItemRenderOffset", &Self::setHandItemRenderOffset),
            method("distanceToMainCamera", &Self::distanceToMainCamera),
            method("isInMainCameraFrustum", &Self::isInMainCameraFrustum),
            method("setUseOverlayColorReplaceMode", &Self::setUseOverlayColorReplaceMode),
            texts<&Self::setOverlayColor>("setOverlayColor"),
            texts<&Self::setEditorModHideHp>("setEditorModHideHp"),
            method("getCarSpeed", &Self::getCarSpeed),
            method("getCarAcceleration", &Self::getCarAcceleration),
            method("getCarAngularVelocity", &Self::getCarAngularVelocity),
            method("getCarAngularAcceleration", &Self::getCarAngularAcceleration),
            texts<&Self::addChildActor>("addChildActor"),
            method("delChildActor", &Self::delChildActor),
            texts<&Self::playChildBaseAction>("playChildBaseAction"),
            method("playChildUpperAction", &Self::playChildUpperAction),
            method("getActorPause", &Self::getActorPause),
            method("setActorPause", &Self::setActorPause),
            method("setActorAnimRewind", &Self::setActorAnimRewind),
            method("isActorAnimRewind", &Self::isActorAnimRewind),
            method("setActorEffectRewind", &Self::setActorEffectRewind),
            method("isActorEffectRewind", &Self::isActorEffectRewind),
            method("setActorRewind", &Self::setActorRewind),
            method("setABKeyFrameRepeat", &Self::setABKeyFrameRepeat),
            method("removeABKeyFrameRepeat", &Self::removeABKeyFrameRepeat),
            method("clearABKeyFrameRepeat", &Self::clearABKeyFrameRepeat),
            method("refreshUpperAction", &Self::refreshUpperAction),
            method("refreshBaseAction", &Self::refreshBaseAction),
            method("setBaseActionScale", &Self::setBaseActionScale),
            method("getBaseActionScale", &Self::getBaseActionScale),
            texts<&Self::setActionTimeScale>("setActionTimeScale"),
            method("getActionTimeScale", &Self::getActionTimeScale),
            method("removeActionTimeScale", &Self::removeActionTimeScale),
            method("isActionInTimeScaleMap", &Self::isActionInTimeScaleMap),
            method("refreshUpperAction", &Self::refreshUpperAction),
            method("refreshBaseAction", &Self::refreshBaseAction),
            method("resetPrevPosition", &Self::resetPrevPosition),
            method("startAutoMove", &Self::startAutoMove),
            method("stopAutoMove", &Self::stopAutoMove),
            method("addAttachPart", &Self::addAttachPart),
            method("getActorRotateQ", &Self::getActorRotateQ),
            method("getActorPosOffset", &Self::getActorPosOffset),
            method("setActorPosOffset", &Self::setActorPosOffset),
            method("resetActorPosOffset", &Self::resetActorPosOffset),
        });
}

// Only two names are added here; what else a script calls on the main player comes from the
// EntityClient class given as its base. The cast on setRotationYaw picks the form that takes a
// float and a bool, so a change to that signature has to be made here too.
void EntityClientMainPlayer::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    // The base's registrar is passed as a function and not called here.
    // EntityClient::registerClass has its own flag, so it does its work once whichever of the two
    // classes is registered first.
    ClientTwin::registerTwin<EntityClientMainPlayer, EntityClient>(
        &EntityClient::registerClass, MainPlayerLuaName, false,
        {
            ClientTwin::methodEntry<EntityClientMainPlayer>(
                MainPlayerLuaName, "setRotationYaw",
                static_cast<void (EntityClientMainPlayer::*)(float, bool)>(&EntityClientMainPlayer::setRotationYaw)),
            ClientTwin::methodEntry<EntityClientMainPlayer>(MainPlayerLuaName, "getLastJumpHeight",
                                                            &EntityClientMainPlayer::getLastJumpHeight),
        });
}
}
