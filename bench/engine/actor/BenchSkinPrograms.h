#pragma once

#include "engine/render/ShaderProgramManager.h"

namespace Bench
{
// Flat white programs of the skinned, the merged and the plain transform, as the engine's place a
// vertex: one bone's three rows of "boneMatRows" (32 bones at most), then matWVP, or the
// instance's "merge_worldProj" entry picked by the third texture coordinate and "merge_viewProj",
// or matWVP alone.
inline constexpr const char* kFlatPixel =
    "#version 300 es\nprecision highp float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
inline constexpr const char* kSkinVertex =
    "#version 300 es\nin vec3 inPosition;\nin vec4 inBlendIndices;\nuniform vec4 boneMatRows[96];\n"
    "uniform mat4 matWVP;\nvoid main() { int b = 3 * int(inBlendIndices.x + 0.5); vec4 p = vec4(inPosition, 1.0);\n"
    "  gl_Position = matWVP * vec4(dot(boneMatRows[b], p), dot(boneMatRows[b + 1], p), dot(boneMatRows[b + 2], p), 1.0); }\n";
inline constexpr const char* kMergedVertex =
    "#version 300 es\nin vec3 inPosition;\nin vec3 inTexCoord;\nin vec4 inBlendIndices;\n"
    "uniform vec4 boneMatRows[96];\nuniform mat4 merge_worldProj[20];\nuniform mat4 merge_viewProj;\n"
    "void main() { int b = 3 * int(inBlendIndices.x + 0.5); vec4 p = vec4(inPosition, 1.0);\n"
    "  vec4 s = vec4(dot(boneMatRows[b], p), dot(boneMatRows[b + 1], p), dot(boneMatRows[b + 2], p), 1.0);\n"
    "  gl_Position = merge_viewProj * merge_worldProj[int(inTexCoord.z + 0.5)] * s; }\n";
inline constexpr const char* kPlainVertex =
    "#version 300 es\nin vec3 inPosition;\nuniform mat4 matWVP;\n"
    "void main() { gl_Position = matWVP * vec4(inPosition, 1.0); }\n";

// The program of that name, made from the sources when the manager lacks it.
inline ZEPH::ShaderProgram* benchProgram(const char* name, const char* vertex)
{
    ZEPH::ShaderProgramManager* programs = ZEPH::ShaderProgramManager::current();
    ZEPH::ShaderProgram* found = programs->findShaderProgram(name);
    return found != nullptr ? found : programs->createShaderProgramFromSource(name, vertex, kFlatPixel);
}
}
