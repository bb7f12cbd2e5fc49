#pragma once
[ALL]
// The vertex stage of the mesh programs: where a vertex lands and what it hands on.
//   MESH_SKINNED   moved by three bones (the first three inBlendIndices, inBlendWeights as they
//                  are, not normalised: the CPU skinning's rule), each three rows of boneMatRows
//                  (70 bones at most).
//   MESH_MERGED    one of 20 merged actors: world matrix merge_worldProj[inTexCoord.z], then
//                  merge_viewProj; the instance goes on to the pixel stage as vInstance.
//   MESH_WORLD_SPACE  positions already in the world (scene and shadow batches): matVP only.
//   MESH_PART      the part shape vertex: three texture coordinates (the third unused), the second
//                  set, blend values; uv = inTexCoord.xy * tillScale + uvParam.xy (MESH_UV2: the
//                  second set).
//   MESH_INSTANCED one part instance of the instanced draw: the world matrix rows of locations
//                  3 to 6, uv scaled by texcoordScale (on a cube, isCube 1, by the two of its axes
//                  that span the face), the layer materialIndex and the colour bytes 0 to 255.
//   MESH_PART_INSTANCED  one mesh part of the instanced mesh-part draw: the 192-byte record of
//                  locations 3 to 14 (world matrix rows, natural, custom, sub-mesh and multiplied
//                  colours, then uvParam with discardAlpha, subMeshUVParam with alpha, isSubMesh,
//                  customThreshold, useTextureAlpha, subMeshAlpha, subMeshOffsetParam); the colour
//                  is customColor, times the sub-mesh colour (its alpha times subMeshAlpha) when
//                  isSubMesh is above 0; discardAlpha and useTextureAlpha go on to the pixel
//                  stage.
//   MESH_EDGE      pushed out along the normal by edgeParam * 0.02.
// Otherwise world = matWorld, clip = matWVP; uv = inTexCoord, the second set inTexCoord1.
//   MESH_PART_DECAL (set here for the part programs that draw a part's own mesh) a decal on one
//                  face draws with the part's program and material: isSubMesh holds its face
//                  (0 to 5), -1 for the part itself. A decal's uv is the face's own inTexCoord.xy
//                  times subMeshUVParam.xy (its tiling) plus subMeshOffsetParam.xy, in either
//                  UV set variant.
#if defined(MESH_INSTANCED) || defined(MESH_PART_INSTANCED)
#define MESH_ANY_INSTANCED
#endif
// The merged and batched parts never carry decals, nor do the sub-mesh programs' own draws.
#if defined(MESH_PART) && !defined(MESH_SUB_MESH) && !defined(MESH_WORLD_SPACE)
#define MESH_PART_DECAL
#endif
[VS]
#define MESH_VARYING out
[PS]
#define MESH_VARYING in
[ALL]
precision highp float;
MESH_VARYING vec2 vUV;
MESH_VARYING vec2 vUV1;
MESH_VARYING vec3 vWorld;
MESH_VARYING vec3 vNormal;
MESH_VARYING vec4 vColor;
#ifdef MESH_INSTANCED
MESH_VARYING float vLayer;
#endif
#ifdef MESH_MERGED
flat MESH_VARYING int vInstance;
#endif
#ifdef MESH_PART_INSTANCED
flat MESH_VARYING float vDiscardAlpha;
flat MESH_VARYING float vUseTextureAlpha;
#endif
[VS]
in vec3 inPosition;
in vec3 inNormal;
#if defined(MESH_PART)
in vec3 inTexCoord;
in vec2 inTexCoord1;
uniform float tillScale;
uniform vec3 uvParam;
#elif defined(MESH_MERGED)
in vec3 inTexCoord;
#else
in vec2 inTexCoord;
#endif
#if !defined(MESH_PART) && !defined(MESH_ANY_INSTANCED) && !defined(MESH_MERGED)
in vec2 inTexCoord1;
#endif
#ifdef MESH_SKINNED
const int kMaxBones = 70;
uniform vec4 boneMatRows[kMaxBones * 3];
in vec4 inBlendIndices;
in vec3 inBlendWeights;
#endif
#if defined(MESH_INSTANCED)
layout(location = 3) in vec4 matWorldRow1;
layout(location = 4) in vec4 matWorldRow2;
layout(location = 5) in vec4 matWorldRow3;
layout(location = 6) in vec4 matWorldRow4;
layout(location = 7) in vec3 texcoordScale;
layout(location = 8) in float materialIndex;
layout(location = 9) in vec4 color;
uniform mat4 matViewProj;
uniform float isCube;
#elif defined(MESH_PART_INSTANCED)
layout(location = 3) in vec4 matWorldRow0;
layout(location = 4) in vec4 matWorldRow1;
layout(location = 5) in vec4 matWorldRow2;
layout(location = 6) in vec4 matWorldRow3;
layout(location = 8) in vec4 customColor;
layout(location = 9) in vec4 subMeshColor;
layout(location = 11) in vec4 parame0;
layout(location = 13) in vec4 parame2;
uniform mat4 matViewProj;
#elif defined(MESH_MERGED)
uniform mat4 merge_worldProj[20];
uniform mat4 merge_viewProj;
#elif defined(MESH_WORLD_SPACE)
uniform mat4 matVP;
#else
uniform mat4 matWVP;
uniform mat4 matWorld;
#endif
#ifdef MESH_EDGE
uniform float edgeParam;
#endif
#ifdef MESH_PART_DECAL
uniform float isSubMesh;
uniform vec3 subMeshUVParam;
uniform vec3 subMeshOffsetParam;
#endif

#ifdef MESH_SKINNED
// The bones' rows blended by the weights: one matrix moves both the position and the normal.
mat3x4 blendedRows()
{
    ivec3 rows = 3 * clamp(ivec3(inBlendIndices.xyz + 0.5), 0, kMaxBones - 1);
    return mat3x4(boneMatRows[rows.x], boneMatRows[rows.x + 1], boneMatRows[rows.x + 2]) * inBlendWeights.x +
           mat3x4(boneMatRows[rows.y], boneMatRows[rows.y + 1], boneMatRows[rows.y + 2]) * inBlendWeights.y +
           mat3x4(boneMatRows[rows.z], boneMatRows[rows.z + 1], boneMatRows[rows.z + 2]) * inBlendWeights.z;
}
#endif

void main()
{
    vec4 position = vec4(inPosition, 1.0);
    vec3 normal = inNormal;
#ifdef MESH_SKINNED
    mat3x4 bones = blendedRows();
    position = vec4(position * bones, 1.0);
    normal = vec4(normal, 0.0) * bones;
#endif
#ifdef MESH_EDGE
    position.xyz += normalize(normal) * edgeParam * 0.02;
#endif
#if defined(MESH_PART) && defined(MESH_UV2)
    vUV = inTexCoord1 * tillScale + uvParam.xy;
    vUV1 = inTexCoord1;
#elif defined(MESH_PART)
    vUV = inTexCoord.xy * tillScale + uvParam.xy;
    vUV1 = inTexCoord1;
#elif defined(MESH_MERGED) || defined(MESH_ANY_INSTANCED)
    vUV = inTexCoord.xy;
    vUV1 = inTexCoord.xy;
#else
    vUV = inTexCoord;
    vUV1 = inTexCoord1;
#endif
#ifdef MESH_PART_DECAL
    if (isSubMesh >= 0.0)
        vUV = inTexCoord.xy * subMeshUVParam.xy + subMeshOffsetParam.xy;
#endif
    vColor = vec4(1.0);
#if defined(MESH_INSTANCED)
    mat4 world = mat4(matWorldRow1, matWorldRow2, matWorldRow3, matWorldRow4);
    vec3 axes = abs(normal);
    vec2 scale = texcoordScale.xy;
    if (isCube > 0.5)
        scale = axes.x >= axes.y && axes.x >= axes.z ? texcoordScale.zy
                                                      : axes.y >= axes.z ? texcoordScale.xz : texcoordScale.xy;
    vUV *= scale;
    vLayer = materialIndex;
    vColor = color / 255.0;
    mat4 viewProjection = matViewProj;
#elif defined(MESH_PART_INSTANCED)
    mat4 world = mat4(matWorldRow0, matWorldRow1, matWorldRow2, matWorldRow3);
    vColor = customColor;
    if (parame2.x > 0.0)
        vColor *= vec4(subMeshColor.rgb, subMeshColor.a * parame2.w);
    vDiscardAlpha = parame0.w;
    vUseTextureAlpha = parame2.z;
    mat4 viewProjection = matViewProj;
#elif defined(MESH_MERGED)
    vInstance = clamp(int(inTexCoord.z + 0.5), 0, 19);
    mat4 world = merge_worldProj[vInstance];
    mat4 viewProjection = merge_viewProj;
#elif defined(MESH_WORLD_SPACE)
    mat4 world = mat4(1.0);
    mat4 viewProjection = matVP;
#endif
#if defined(MESH_ANY_INSTANCED) || defined(MESH_MERGED) || defined(MESH_WORLD_SPACE)
    vec4 worldPosition = world * position;
    gl_Position = viewProjection * worldPosition;
#else
    mat4 world = matWorld;
    vec4 worldPosition = world * position;
    gl_Position = matWVP * position;
#endif
    vNormal = mat3(world) * normal;
    vWorld = worldPosition.xyz / worldPosition.w;
}
