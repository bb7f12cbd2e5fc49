#pragma once
[ALL]
// The merged static batches of parts. A vertex (28 bytes) holds the world position, the texture
// coordinate in world units, the normal bytes (byte / 127.5 - 1) with the material index in the
// fourth, and the part's colour bytes. QUADRON_EDITOR: the editor's batches move as groups, so
// matModel places them; the game's stored batches are in world space already.
// STATIC_BATCH_HIGH: the material index is a layer of the part texture array (unit 0), lit by
// the scene entries of lighting.glsl with the directional light shadowed (shadow.glsl, times
// shadowIntensity) and tone mapped. Otherwise the index picks a 128 x 128 cell of the part atlas
// (uMaterialLayer its top-left corner, uMaterilaLayerScale its size; an index past the 21 cells
// reads cell 0), lit by the main light and the ambient colour. Both are fogged.
precision highp float;
precision highp int;
const int kAtlasCells = 21;
#ifdef STATIC_BATCH_HIGH
#define LIGHTING_SCENE_ENTRIES
#define SHADOW_CASCADE_BOUNDS
#endif
#include "headers/lighting.glsl"
#include "headers/fog.glsl"
#include "headers/shadow.glsl"
[VS]
in vec3 inPosition;
in vec2 inTexCoord;
in vec4 inNormal;
in vec4 inColor;
uniform mat4 matViewProj;
#ifdef QUADRON_EDITOR
uniform mat4 matModel;
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec2 vTexCoord;
out vec4 vColour;
flat out float vMaterial;

void main()
{
    vec4 world = vec4(inPosition, 1.0);
    vec3 normal = inNormal.xyz / 127.5 - 1.0;
#ifdef QUADRON_EDITOR
    world = matModel * world;
    normal = mat3(matModel) * normal;
#endif
    vWorld = world.xyz;
    vNormal = normal;
    vTexCoord = inTexCoord;
    vColour = inColor / 255.0;
    vMaterial = inNormal.w;
    gl_Position = matViewProj * world;
}
[PS]
precision highp sampler2D;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vTexCoord;
in vec4 vColour;
flat in float vMaterial;
out vec4 fragColor;
#ifdef STATIC_BATCH_HIGH
precision highp sampler2DArray;
layout(binding = 0) uniform sampler2DArray uMaterialLayerTexture;
struct SurfaceMaterial
{
    float roughness;
    float metalness;
};
uniform SurfaceMaterial material;
uniform float shadowIntensity;
uniform vec3 viewPos;

vec4 albedoOf()
{
    return texture(uMaterialLayerTexture, vec3(vTexCoord, vMaterial));
}
#else
layout(binding = 0) uniform sampler2D uMaterialLayerTexture;
uniform vec2 uMaterialLayer[kAtlasCells];
uniform vec2 uMaterilaLayerScale;
uniform vec2 uInvTextureSize;
uniform vec3 uLightDirection;
uniform vec4 uLightStrength;
uniform vec4 uAmbientStrength;
uniform float uAmbientFactor;

vec4 albedoOf()
{
    int index = int(vMaterial + 0.5);
    vec2 corner = uMaterialLayer[index < kAtlasCells ? index : 0];
    // Half a texel in from the cell's edges, so the neighbouring cells do not bleed in.
    vec2 inside = uInvTextureSize * 0.5;
    return texture(uMaterialLayerTexture, corner + inside + fract(vTexCoord) * (uMaterilaLayerScale - 2.0 * inside));
}
#endif

void main()
{
    vec4 albedo = albedoOf() * vColour;
    vec3 normal = normalize(vNormal);
#ifdef STATIC_BATCH_HIGH
    vec3 toEye = normalize(viewPos - vWorld);
    float shadow = shadowOf(vWorld, length(viewPos - vWorld)) * shadowIntensity;
    vec3 colour = toneMapped(sceneLight(vWorld, normal, toEye, albedo.rgb, material.roughness, material.metalness,
                                        shadow));
#else
    vec3 light = uAmbientStrength.rgb * uAmbientFactor +
                 uLightStrength.rgb * max(dot(normal, -normalize(uLightDirection)), 0.0);
    vec3 colour = albedo.rgb * light;
#endif
    fragColor = vec4(fogged(colour, fogAmountAt(vWorld)), albedo.a);
}
