#include "client/bindings/CameraScriptClasses.h"

#include "client/cinemachine/Brain.h"
#include "client/cinemachine/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/LuaFunctionRef.h"
#include "engine/script/LuaValue.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/class_def.h"
#include "logic/world/FinitePosition.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace GameClient
{
namespace
{
using Cinemachine::Brain;
using Cinemachine::VirtualCamera;
using ZEPH::Camera;
using ZEPH::CameraMain;
using ZEPH::CameraManager;

// The entry of a name whose member wants its arguments in another form than the script gives
// them: a function of this binding taking the object first, converted at position 1.
template <auto Function>
constexpr lua_CFunction objectFirst = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;

// A vector or an angle that is no finite number would leave the camera's view without numbers, and
// with it the world's viewer and every move the player makes along the view: refused with a logged
// error, as nodes refuse such transforms. A finite one, however far, is the script's choice.
bool acceptsVector(const Camera& camera, const ZEPH::Vector3& v)
{
    if (QUADRON::isFinitePosition(v))
        return true;
    ZEPH_LOG_ERROR("Camera '%s': refused the vector (%g, %g, %g), which is not finite", camera.getName().c_str(), v.x,
                   v.y, v.z);
    return false;
}

bool acceptsNumber(const Camera& camera, const char* what, float value)
{
    if (std::isfinite(value))
        return true;
    ZEPH_LOG_ERROR("Camera '%s': refused the %s %g, which is not finite", camera.getName().c_str(), what, value);
    return false;
}

bool acceptsAngle(const Camera& camera, float angle) { return acceptsNumber(camera, "angle", angle); }

template <void (Camera::*Move)(const ZEPH::Vector3&)>
void finiteVectorMove(Camera& camera, const ZEPH::Vector3& v)
{
    if (acceptsVector(camera, v))
        (camera.*Move)(v);
}

template <void (Camera::*Turn)(float)>
void finiteTurn(Camera& camera, float angle)
{
    if (acceptsAngle(camera, angle))
        (camera.*Turn)(angle);
}

// A field of view or clip distance that is no finite number leaves the projection, and every frame
// drawn through it, without numbers.
template <void (Camera::*Set)(float)>
void finiteProjection(Camera& camera, float value)
{
    if (acceptsNumber(camera, "projection value", value))
        (camera.*Set)(value);
}

void finiteRotate(Camera& camera, const ZEPH::Vector3& axis, float angle)
{
    if (acceptsVector(camera, axis) && acceptsAngle(camera, angle))
        camera.rotate(axis, angle);
}

std::uint8_t projectionMode(bool orthographic) { return orthographic ? Camera::Orthographic : Camera::Perspective; }

bool isOrthographic(Camera& camera) { return camera.isOrthographic() != 0; }
void setProjectionMode(Camera& camera, bool orthographic) { camera.setProjectionMode(projectionMode(orthographic)); }

Camera* createCamera(CameraManager& manager, const std::string& name, bool orthographic, bool fixedYaw)
{
    return manager.createCamera(name, projectionMode(orthographic), fixedYaw);
}

// Handed out as a camera, so the object takes the "CameraMain" class where that is bound and the
// "Camera" class where it is not; null (nil) for the name of a plain camera.
Camera* createCameraMain(CameraManager& manager, const std::string& name, bool orthographic, bool fixedYaw)
{
    return manager.createCameraMain(name, projectionMode(orthographic), fixedYaw);
}

// Where a camera a script made keeps its charge: the manager's cameras stand until it goes, the
// brain's each until the last holder of it lets go.
bool ownsCamera(const CameraManager& manager, const std::string& name) { return manager.findCamera(name) != nullptr; }
bool ownsCamera(const Brain& brain, const std::string& name) { return brain.getVirtualCamera(name) != nullptr; }
void keepCharge(CameraManager& manager, const std::string& name, LUA_REGISTER::NativeCharge charge)
{
    if (ownsCamera(manager, name))
        manager.keepScriptCharge(std::move(charge));
}
void keepCharge(const Brain& brain, const std::string& name, LUA_REGISTER::NativeCharge charge)
{
    if (const std::shared_ptr<VirtualCamera> camera = brain.getVirtualCamera(name))
        camera->keepScriptCharge(std::move(charge));
}

// (self, name, ...): a new camera of the kind Made, made by an Owner that keeps it by name, is
// charged to the script's state while it stands, past its limit refused before it is made. A name
// that finds a camera makes nothing and costs nothing.
template <typename Owner, lua_CFunction Create, typename Made>
int chargingCreate(lua_State* L)
{
    Owner* owner = LUA_REGISTER::readSelf<Owner>(L);
    const std::string name = LUA_REGISTER::LuaValue<std::string>::read(L, 2);
    if (owner == nullptr || ownsCamera(*owner, name))
        return Create(L);
    LUA_REGISTER::NativeCharge charge =
        LUA_REGISTER::NativeCharge::take(L, sizeof(Made) + name.size(), LUA_REGISTER::NativeCharge::EndedBy::Owner);
    const int results = Create(L);
    keepCharge(*owner, name, std::move(charge));
    return results;
}

// The brain names its cameras by views, which a script argument cannot be read as.
std::shared_ptr<VirtualCamera> createVirtualCamera(Brain& brain, const std::string& name)
{
    return brain.createVirtualCamera(name);
}
void destroyVirtualCamera(Brain& brain, const std::string& name) { brain.destroyVirtualCamera(name); }
std::shared_ptr<VirtualCamera> getVirtualCamera(Brain& brain, const std::string& name)
{
    return brain.getVirtualCamera(name);
}
void blendTo(Brain& brain, const std::string& name, float duration) { brain.blendTo(name, duration); }
void stateCopy(Brain& brain, const std::string& fromName, const std::string& toName)
{
    brain.stateCopy(fromName, toName);
}

// (self, mutator table): the table is kept by reference, as the mutator reads it.
template <int Stage>
int setStageMutator(lua_State* L)
{
    lua_settop(L, 2);
    const LUA_REGISTER::LuaFunctionRef table(L, 2);
    LUA_REGISTER::readSelf<VirtualCamera>(L)->setMutator(Stage, VirtualCamera::createMutator(table));
    return 0;
}

template <int Stage>
void enableStage(VirtualCamera& camera, bool enabled)
{
    camera.enableMutator(Stage, enabled);
}
}

void openCameraScriptClass(lua_State* L)
{
    // The nine moves are virtual: a main camera runs its own, behind the refusal of numbers that
    // are not finite.
    LUA_REGISTER::class_def<Camera>("Camera", L)
        .staticFunction<&Camera::getActiveCamera>("getActiveCamera")
        .function("setPosition", objectFirst<&finiteVectorMove<&Camera::setPosition>>)
        .function("setTarget", objectFirst<&finiteVectorMove<&Camera::setTarget>>)
        .function("setDirection", objectFirst<&finiteVectorMove<&Camera::setDirection>>)
        .function("setUp", objectFirst<&finiteVectorMove<&Camera::setUp>>)
        .function("yaw", objectFirst<&finiteTurn<&Camera::yaw>>)
        .function("pitch", objectFirst<&finiteTurn<&Camera::pitch>>)
        .function("roll", objectFirst<&finiteTurn<&Camera::roll>>)
        .function("rotate", objectFirst<&finiteRotate>)
        .function("move", objectFirst<&finiteVectorMove<&Camera::move>>)
        .method("getPosition", &Camera::getPosition)
        .method("getOrientation", &Camera::getOrientation)
        .method("getDirection", &Camera::getDirection)
        .method("getRight", &Camera::getRight)
        .method("getUp", &Camera::getUp)
        .function("setFov", objectFirst<&finiteProjection<&Camera::setFov>>)
        .function("setFov2", objectFirst<&finiteProjection<&Camera::setFov2>>)
        .method("setWidth", &Camera::setWidth)
        .method("setHeight", &Camera::setHeight)
        .function("setNearClip", objectFirst<&finiteProjection<&Camera::setNearClip>>)
        .function("setFarClip", objectFirst<&finiteProjection<&Camera::setFarClip>>)
        .method("getFov", &Camera::getFov)
        .method("getWidth", &Camera::getWidth)
        .method("getHeight", &Camera::getHeight)
        .method("getNearClip", &Camera::getNearClip)
        .method("getFarClip", &Camera::getFarClip)
        .method("setActive", &Camera::setActive)
        .method("update", &Camera::update)
        .method("detach", &Camera::detach)
        .method("attach", &Camera::attach)
        .function("isOrthographic", objectFirst<&isOrthographic>)
        .function("setProjectionMode", objectFirst<&setProjectionMode>)
        .method("setOrthographicSize", &Camera::setOrthographicSize)
        .method("getOrthographicSize", &Camera::getOrthographicSize)
        .method("getName", &Camera::getName);
}

void openCameraMainScriptClass(lua_State* L)
{
    using AxisShake = void (CameraMain::*)(float, float, float, std::int32_t, std::uint16_t);
    using VectorShake = void (CameraMain::*)(float, const ZEPH::Vector3&, float, std::int32_t);
    LUA_REGISTER::setLuaClassName(typeid(CameraMain), "CameraMain");
    LUA_REGISTER::class_def<CameraMain>("CameraMain", L)
        .parent<Camera>("Camera")
        .method("addCameraShake", static_cast<AxisShake>(&CameraMain::AddCameraShake))
        .method("addCameraShakeExtend", static_cast<VectorShake>(&CameraMain::AddCameraShake))
        .method("addCameraRotationShake", &CameraMain::addCameraRotationShake)
        .method("StopCameraShake", &CameraMain::StopCameraShake);
}

void openCameraManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CameraManager>("CameraManager", L)
        .staticFunction<&CameraManager::Instance>("Instance")
        .method("getMainCamera", &CameraManager::getMainCamera)
        .function("createCamera", chargingCreate<CameraManager, objectFirst<&createCamera>, Camera>)
        .function("createCameraMain", chargingCreate<CameraManager, objectFirst<&createCameraMain>, CameraMain>)
        .method("findCamera", &CameraManager::findCamera);
}

void openCinemachineBrainScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<Brain>("CinemachineBrain", L)
        .staticFunction<&Brain::Instance>("Instance")
        .method("enable", &Brain::enable)
        .function("createVirtualCamera", chargingCreate<Brain, objectFirst<&createVirtualCamera>, VirtualCamera>)
        .function("destroyVirtualCamera", objectFirst<&destroyVirtualCamera>)
        .function("getVirtualCamera", objectFirst<&getVirtualCamera>)
        .method("zoom", &Brain::zoom)
        .function("blendTo", objectFirst<&blendTo>)
        .function("stateCopy", objectFirst<&stateCopy>)
        .method("enableDebug", &Brain::enableDebug)
        .method("getLiveCameraName", &Brain::getLiveCameraName);
}

void openVirtualCameraScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<VirtualCamera>("VirtualCamera", L)
        .variable<&VirtualCamera::lookAtId>("lookAtId")
        .variable<&VirtualCamera::followId>("followId")
        .function("setBody", &setStageMutator<Cinemachine::Body>)
        .function("setAim", &setStageMutator<Cinemachine::Aim>)
        .function("setNoise", &setStageMutator<Cinemachine::Noise>)
        .function("setAvoider", &setStageMutator<Cinemachine::Avoider>)
        .function("setPostprocessor", &setStageMutator<Cinemachine::Postprocessor>)
        .function("enableBody", objectFirst<&enableStage<Cinemachine::Body>>)
        .function("enableAim", objectFirst<&enableStage<Cinemachine::Aim>>)
        .function("enableNoise", objectFirst<&enableStage<Cinemachine::Noise>>)
        .function("enableAvoider", objectFirst<&enableStage<Cinemachine::Avoider>>)
        .function("enablePostprocessor", objectFirst<&enableStage<Cinemachine::Postprocessor>>);
}
}
