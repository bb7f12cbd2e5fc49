#pragma once
[ALL]
// The smooth terrain's blocks. A vertex record (20 bytes) holds the position in 1/3276.75 voxel
// from the block's padded corner and the corner index 0..2 of its triangle, the normal bytes
// (byte / 127.5 - 1) and noise 0, the materials of the triangle's three corners and noise 1,
// their projection directions (0..25) and noise 2. uPositionTranslate places the block: xyz its
// corner in the world, w the position scale. Every corner's material is projected along its
// direction's tangent and bitangent (uProjectionTangents, uProjectionBitangent) and the three
// are blended by the fragment's nearness to each corner, the noise bytes roughening the seams.
// VOXEL_ES3 reads the record as integer attributes and the material from layer m - 1 of the
// texture array; without it the integers arrive as floats and the material's tile of the 7 x 3
// atlas is taken from uMaterialLayer (zw its corner, uLayerScale a tile's size).
// VOXEL_SHADOW darkens what the main light's shadow map (unit 1, matLightSpaceMatrix) covers.
precision highp float;
precision highp int;
// Voxels a texture tile spans.
const float kTileVoxels = 8.0;
[VS]
#ifdef VOXEL_ES3
in uvec4 inPosition;
in uvec4 inNormal;
in uvec4 inEtc;
in uvec4 inBinormal;
#else
in vec4 inPosition;
in vec4 inNormal;
in vec4 inEtc;
in vec4 inBinormal;
#endif
uniform mat4 matVP;
uniform vec4 uPositionTranslate;
uniform mat4 matLightSpaceMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vCorner;
flat out vec3 vMaterials;
flat out vec3 vDirections;
flat out vec3 vNoise;
#ifdef VOXEL_SHADOW
out vec4 vLightSpace;
#endif

void main()
{
    vec4 position = vec4(inPosition);
    vWorld = position.xyz * uPositionTranslate.w + uPositionTranslate.xyz;
    vNormal = vec3(inNormal.xyz) / 127.5 - 1.0;
    float corner = position.w;
    vCorner = vec3(corner < 0.5 ? 1.0 : 0.0, corner > 0.5 && corner < 1.5 ? 1.0 : 0.0, corner > 1.5 ? 1.0 : 0.0);
    vMaterials = vec3(inEtc.xyz);
    vDirections = vec3(inBinormal.xyz);
    vNoise = vec3(float(inNormal.w), float(inEtc.w), float(inBinormal.w)) / 255.0;
#ifdef VOXEL_SHADOW
    vLightSpace = matLightSpaceMatrix * vec4(vWorld, 1.0);
#endif
    gl_Position = matVP * vec4(vWorld, 1.0);
}
[PS]
precision highp sampler2D;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vCorner;
flat in vec3 vMaterials;
flat in vec3 vDirections;
flat in vec3 vNoise;
#ifdef VOXEL_SHADOW
in vec4 vLightSpace;
layout(binding = 1) uniform sampler2D uDepthMap;
uniform vec2 uInvDepthMapSize;
#endif
uniform float useShadow;
uniform vec3 lightDir;
uniform vec4 lightColor;
uniform vec3 uProjectionTangents[26];
uniform vec3 uProjectionBitangent[26];
#ifdef VOXEL_ES3
precision highp sampler2DArray;
layout(binding = 0) uniform sampler2DArray gDiffuseMap;
#else
layout(binding = 0) uniform sampler2D gDiffuseMap;
uniform vec4 uMaterialLayer[24];
uniform vec2 uLayerScale;
uniform vec2 uInvTextureSize;
#endif
out vec4 fragColor;

vec3 materialColour(float material, float direction)
{
    int d = int(direction + 0.5);
    vec2 uv = vec2(dot(vWorld, uProjectionTangents[d]), dot(vWorld, uProjectionBitangent[d])) / kTileVoxels;
#ifdef VOXEL_ES3
    return texture(gDiffuseMap, vec3(fract(uv), max(material - 1.0, 0.0))).rgb;
#else
    vec4 layer = uMaterialLayer[int(material + 0.5)];
    // Half a texel in from the tile's edges, so the atlas neighbours do not bleed in.
    vec2 inside = uInvTextureSize * 0.5;
    vec2 atlasUV = layer.zw + inside + fract(uv) * (uLayerScale - 2.0 * inside);
    return texture(gDiffuseMap, atlasUV).rgb;
#endif
}

void main()
{
    vec3 weights = vCorner * (0.75 + 0.5 * vNoise);
    weights /= max(weights.x + weights.y + weights.z, 1e-5);
    vec3 albedo = materialColour(vMaterials.x, vDirections.x) * weights.x +
                  materialColour(vMaterials.y, vDirections.y) * weights.y +
                  materialColour(vMaterials.z, vDirections.z) * weights.z;
    vec3 normal = normalize(vNormal);
    float facing = max(dot(normal, -normalize(lightDir)), 0.0);
    float shadow = 0.0;
#ifdef VOXEL_SHADOW
    vec3 projected = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (projected.z < 1.0 && all(greaterThan(projected.xy, vec2(0.0))) && all(lessThan(projected.xy, vec2(1.0))))
    {
        float nearest = texture(uDepthMap, projected.xy).r;
        shadow = projected.z - uInvDepthMapSize.x > nearest ? useShadow : 0.0;
    }
#endif
    vec3 light = vec3(0.35) + lightColor.rgb * facing * 0.65 * (1.0 - 0.5 * shadow);
    fragColor = vec4(albedo * light, 1.0);
}
