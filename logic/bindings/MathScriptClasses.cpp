/*
 * Registers the engine's vector, quaternion and matrix types as script classes, one open function
 * per type. Components are bound as plain member variables. The free functions at the top wrap
 * constructors and operators, which have no address to bind, in ordinary functions that the class
 * definitions can take.
 */
#include "logic/bindings/MathScriptClasses.h"

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/script/class_def.h"

#include <cmath>

namespace QUADRON
{
namespace
{
ZEPH::Vector2 createVector2(float x, float y) { return ZEPH::Vector2(x, y); }
ZEPH::Vector3 createVector3(float x, float y, float z) { return ZEPH::Vector3(x, y, z); }
ZEPH::Vector4 createVector4(float x, float y, float z, float w) { return ZEPH::Vector4(x, y, z, w); }
// The real part w comes first here and in the constructor, unlike NVector4, whose Create takes w
// last.
ZEPH::Quaternion createQuaternion(float w, float x, float y, float z) { return ZEPH::Quaternion(w, x, y, z); }

// v + 2w(u x v) + 2 u x (u x v) with u the vector part: q is not normalised first.
ZEPH::Vector3 multiplyVec3(ZEPH::Quaternion q, ZEPH::Vector3 v) { return q * v; }

ZEPH::Quaternion fromVec3ToVec3(ZEPH::Vector3 from, ZEPH::Vector3 to)
{
    return ZEPH::Quaternion::fromToRotation(from, to);
}

// qY * qX * qZ written out, with the scripts' own degree factor.
ZEPH::Quaternion fromEulerAngle(float x, float y, float z)
{
    // Degrees become radians and are halved in one step, because a rotation quaternion holds the
    // sine and cosine of half its angle. For x = 90 and y = z = 0, hx is about 0.7854, sx and cx
    // are both about 0.7071, and the result is w = 0.7071, x = 0.7071, y = 0, z = 0.
    constexpr float DegreesToHalfRadians = 0.01745329f * 0.5f;
    const float hx = x * DegreesToHalfRadians;
    const float hy = y * DegreesToHalfRadians;
    const float hz = z * DegreesToHalfRadians;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    // Arguments go in as w, x, y, z. With this product order a rotated vector turns about Z first,
    // then X, then Y; swapping factors changes the result as soon as two angles are not zero. Each
    // factor has length 1, so the product does too, up to rounding.
    return ZEPH::Quaternion(cx * cy * cz + sx * sy * sz, sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
                            cx * cy * sz - sx * sy * cz);
}
}

void openNVector2ScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ZEPH::Vector2>("NVector2", L)
        .variable<&ZEPH::Vector2::x>("x")
        .variable<&ZEPH::Vector2::y>("y")
        .staticFunction<&createVector2>("Create");
}

void openNVector3ScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ZEPH::Vector3>("NVector3", L)
        .variable<&ZEPH::Vector3::x>("x")
        .variable<&ZEPH::Vector3::y>("y")
        .variable<&ZEPH::Vector3::z>("z")
        .staticFunction<&createVector3>("Create");
}

void openNVector4ScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ZEPH::Vector4>("NVector4", L)
        .variable<&ZEPH::Vector4::x>("x")
        .variable<&ZEPH::Vector4::y>("y")
        .variable<&ZEPH::Vector4::z>("z")
        .variable<&ZEPH::Vector4::w>("w")
        .staticFunction<&createVector4>("Create");
}

void openNQuaternionScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ZEPH::Quaternion>("NQuaternion", L)
        .variable<&ZEPH::Quaternion::w>("w")
        .variable<&ZEPH::Quaternion::x>("x")
        .variable<&ZEPH::Quaternion::y>("y")
        .variable<&ZEPH::Quaternion::z>("z")
        .staticFunction<&createQuaternion>("Create")
        .staticFunction<&multiplyVec3>("multiplyVec3")
        .staticFunction<&fromVec3ToVec3>("FromVec3ToVec3")
        .staticFunction<&fromEulerAngle>("FromEulerAngle");
}

void openMatrix4ScriptClass(lua_State* L) { LUA_REGISTER::class_def<ZEPH::Matrix4>("Matrix4", L); }
}
