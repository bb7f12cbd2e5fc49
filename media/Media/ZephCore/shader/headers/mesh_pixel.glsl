#pragma once
[ALL]
// The pixel stage of the mesh programs. The albedo is the texture (unit 0) times customColor;
// MESH_INSTANCED: the layer materialIndex of uMaterialLayerTexture (white for a negative index)
// times the instance colour; MESH_PART_INSTANCED: uDiffuseMap times the instance colour, discarded
// below the instance's discardAlpha; MESH_SUB_MESH: times subMeshColor, its alpha times subMeshAlpha;
// MESH_AO_UV: times the occlusion of aoSampler (unit 1) at the second UV set, without the
// real-time shadow; MESH_PART: the texture's alpha only while useTextureAlpha is above 0.5 (else
// the texture counts as opaque), always tested against discardAlpha, and the transparent output's
// alpha times the part's alpha; MESH_PART_ALPHA: the same texture alpha and output alpha for the
// merged mesh parts; MESH_PART_INSTANCED: the same texture alpha, by the instance's
// useTextureAlpha; MESH_PART_DECAL, a decal (isSubMesh 0 or more): its own texture with its alpha,
// whatever useTextureAlpha says, times subMeshColor, the alpha times subMeshAlpha, and the output
// at that alpha in every lit variant (blended over the part; the part's alpha, which the decal's
// material points at its own, is not applied twice); nothing where it is wholly clear, and in the
// G-buffer only where it is at least half covering; MESH_V4: roughness
// and metalness from the green and blue of specularSampler (unit 1), plus vEmissiveColor times
// vEmissiveSampler (unit 2).
// MESH_ALPHA_TEST discards below discardAlpha. Then one of:
//   MESH_DEPTH_ONLY  the depth alone; MESH_EDGE  edgeColor; MESH_XRAY  customColor;
//   MESH_MERGED: customColor is the instance's customColorArray entry (with MESH_MERGED_STATIC,
//   the merged static meshes', the material's own customColor), the x-ray and ghost passes draw
//   xrayColor and ghostColor;
//   MESH_SKY  the albedo, unlit and unfogged; MESH_GHOST  the albedo at half its alpha, unlit;
//   MESH_DEFERRED  two attachments: the normal (times 0.5 plus 0.5) with the roughness, and the
//                  albedo with the metalness;
//   otherwise lit, fogged (fog.glsl) and, with MESH_TRANSPARENT, at the albedo's alpha (else 1):
//     MESH_ES3_LIGHTING  the scene light of lighting.glsl with material.roughness and
//                        material.metalness, the directional light shadowed (shadow.glsl) by
//                        shadowIntensity, tone mapped;
//     MESH_QUALITY_LOW   ambient + mainLightColor times the facing towards -mainLightDir (with
//                        LIGHT_LOW_STATIC_SKINNED the sub light too); the instanced parts:
//                        uAmbientStrength * uAmbientFactor + uLightStrength by -uLightDirection;
//     otherwise          ambient + the main light (shadowed) + the sub light, plus a highlight of
//                        specularColor (exponent specularCoef, times specularStrength) towards viewPos.
//   BAKE_LIGHT: the light map (unit 6) at the second UV set * bakeScale + bakeOffset, times
//   lightMapIntensity, stands for the main light.
//   MESH_VOXEL_LIGHT: the lit colour times voxelLightColor less blockLightColor, plus the albedo
//   times blockLightColor (the actor's cells: the sky part dims the scene light, the emitters
//   light it from every side); (1, 1, 1) and (0, 0, 0) leave it as it is.
#if defined(MESH_PART) && !defined(MESH_ALPHA_TEST)
// A part's discardAlpha is 0 unless it is cut, and 0 cuts nothing.
#define MESH_ALPHA_TEST
#endif
#if defined(MESH_PART) && !defined(MESH_PART_ALPHA)
#define MESH_PART_ALPHA
#endif
#if defined(MESH_ES3_LIGHTING) && !defined(MESH_QUALITY_LOW)
#define LIGHTING_SCENE_ENTRIES
#define SHADOW_CASCADE_BOUNDS
#elif !defined(MESH_ANY_INSTANCED)
#define LIGHTING_UI_LIGHTS
#endif
#include "headers/lighting.glsl"
#include "headers/fog.glsl"
#include "headers/shadow.glsl"
[PS]
precision highp sampler2D;
#ifdef MESH_INSTANCED
precision highp sampler2DArray;
layout(binding = 0) uniform sampler2DArray uMaterialLayerTexture;
#elif defined(MESH_PART_INSTANCED)
layout(binding = 0) uniform sampler2D uDiffuseMap;
#else
layout(binding = 0) uniform sampler2D texSampler;
#if defined(MESH_MERGED) && !defined(MESH_MERGED_STATIC)
// Each merged instance's own colour.
uniform vec4 customColorArray[20];
#define customColor customColorArray[vInstance]
#else
uniform vec4 customColor;
#endif
#endif
#if defined(MESH_MERGED) && defined(MESH_XRAY)
uniform vec4 xrayColor;
#endif
#if defined(MESH_MERGED) && defined(MESH_GHOST)
uniform vec4 ghostColor;
#endif
#if defined(MESH_SUB_MESH) || defined(MESH_PART_DECAL)
uniform vec4 subMeshColor;
uniform float subMeshAlpha;
#endif
#ifdef MESH_PART_DECAL
uniform float isSubMesh;
#endif
#ifdef MESH_AO_UV
layout(binding = 1) uniform sampler2D aoSampler;
#endif
#ifdef MESH_V4
layout(binding = 1) uniform sampler2D specularSampler;
layout(binding = 2) uniform sampler2D vEmissiveSampler;
uniform vec3 vEmissiveColor;
#endif
#ifdef MESH_ALPHA_TEST
uniform float discardAlpha;
#endif
#ifdef MESH_PART_ALPHA
uniform float useTextureAlpha;
uniform float alpha;
#endif
#ifdef MESH_EDGE
uniform vec4 edgeColor;
#endif
#if defined(MESH_ES3_LIGHTING) && !defined(MESH_QUALITY_LOW)
uniform float shadowIntensity;
struct SurfaceMaterial
{
    float roughness;
    float metalness;
};
uniform SurfaceMaterial material;
#endif
#if !defined(MESH_QUALITY_LOW) && !defined(MESH_ES3_LIGHTING)
uniform float shadowIntensity;
uniform vec4 specularColor;
uniform float specularCoef;
uniform float specularStrength;
#endif
#ifndef MESH_QUALITY_LOW
uniform vec3 viewPos;
#endif
#if defined(MESH_QUALITY_LOW) && defined(MESH_ANY_INSTANCED)
uniform vec3 uLightDirection;
uniform vec4 uLightStrength;
uniform vec4 uAmbientStrength;
uniform float uAmbientFactor;
#endif
#ifdef BAKE_LIGHT
layout(binding = 6) uniform sampler2D lightMap;
uniform float lightMapIntensity;
uniform vec2 bakeScale;
uniform vec2 bakeOffset;
#endif
#ifdef MESH_VOXEL_LIGHT
uniform vec4 voxelLightColor;
uniform vec4 blockLightColor;
#endif
#ifdef MESH_DEFERRED
layout(location = 0) out vec4 gNormalRough;
layout(location = 1) out vec4 gAlbedoMetal;
#else
out vec4 fragColor;
#endif

#ifdef MESH_PART_DECAL
bool isDecal()
{
    return isSubMesh >= 0.0;
}
#endif

// The alpha the lit output carries.
float outputAlpha(vec4 albedo)
{
#ifdef MESH_PART_DECAL
    if (isDecal())
        return albedo.a;
#endif
#if defined(MESH_TRANSPARENT) && defined(MESH_PART_ALPHA)
    // The cut in main is of the surface; the part's alpha fades what is left.
    return albedo.a * alpha;
#elif defined(MESH_TRANSPARENT)
    return albedo.a;
#else
    return 1.0;
#endif
}

vec4 albedoOf()
{
#ifdef MESH_INSTANCED
    vec4 albedo = vLayer < 0.0 ? vec4(1.0) : texture(uMaterialLayerTexture, vec3(vUV, vLayer));
    albedo *= vColor;
#elif defined(MESH_PART_INSTANCED)
    vec4 texel = texture(uDiffuseMap, vUV);
    texel.a = vUseTextureAlpha > 0.5 ? texel.a : 1.0;
    vec4 albedo = texel * vColor;
#else
    vec4 texel = texture(texSampler, vUV);
#ifdef MESH_PART_ALPHA
    texel.a = useTextureAlpha > 0.5 ? texel.a : 1.0;
#endif
    vec4 albedo = texel * customColor;
#endif
#ifdef MESH_SUB_MESH
    albedo *= vec4(subMeshColor.rgb, subMeshColor.a * subMeshAlpha);
#endif
#ifdef MESH_PART_DECAL
    if (isDecal())
        albedo = texture(texSampler, vUV) * vec4(subMeshColor.rgb, subMeshColor.a * subMeshAlpha);
#endif
#ifdef MESH_AO_UV
    albedo.rgb *= texture(aoSampler, vUV1).r;
#endif
    return albedo;
}

#ifndef MESH_QUALITY_LOW
// The real-time shadow; none where unit 1 holds the occlusion.
float meshShadow()
{
#ifdef MESH_AO_UV
    return 0.0;
#else
    return shadowOf(vWorld, length(viewPos - vWorld));
#endif
}
#endif

// The light of the main light alone, at unit strength.
vec3 mainLight(vec3 normal)
{
#ifdef BAKE_LIGHT
    return texture(lightMap, vUV1 * bakeScale + bakeOffset).rgb * lightMapIntensity;
#elif defined(MESH_ANY_INSTANCED) && defined(MESH_QUALITY_LOW)
    return uLightStrength.rgb * max(dot(normal, -uLightDirection), 0.0);
#elif defined(LIGHTING_UI_LIGHTS)
    return mainLightColor.rgb * max(dot(normal, -mainLightDir), 0.0);
#else
    return vec3(0.0);
#endif
}

vec3 litColour(vec3 albedo, vec3 normal)
{
#if defined(MESH_ES3_LIGHTING) && !defined(MESH_QUALITY_LOW)
    vec3 toEye = normalize(viewPos - vWorld);
    float shadow = meshShadow() * shadowIntensity;
    vec3 colour = sceneLight(vWorld, normal, toEye, albedo, material.roughness, material.metalness, shadow);
#ifdef BAKE_LIGHT
    colour += albedo * mainLight(normal);
#endif
    return toneMapped(colour);
#elif defined(MESH_QUALITY_LOW) && defined(MESH_ANY_INSTANCED)
    return albedo * (uAmbientStrength.rgb * uAmbientFactor + mainLight(normal));
#elif defined(MESH_QUALITY_LOW)
    vec3 light = ambient.rgb + mainLight(normal);
#ifdef LIGHT_LOW_STATIC_SKINNED
    light += subLightColor.rgb * max(dot(normal, -subLightDir), 0.0);
#endif
    return albedo * light;
#else
    float lit = 1.0 - meshShadow() * shadowIntensity;
    vec3 light = ambient.rgb + mainLight(normal) * lit + subLightColor.rgb * max(dot(normal, -subLightDir), 0.0);
    vec3 toEye = normalize(viewPos - vWorld);
    float highlight = pow(max(dot(normal, normalize(toEye - mainLightDir)), 0.0), max(specularCoef, 1.0));
    return albedo * light + specularColor.rgb * highlight * specularStrength * lit;
#endif
}

void main()
{
    vec4 albedo = albedoOf();
#ifdef MESH_ALPHA_TEST
    if (albedo.a < discardAlpha)
        discard;
#endif
#ifdef MESH_PART_INSTANCED
    if (albedo.a < vDiscardAlpha)
        discard;
#endif
#if defined(MESH_PART_DECAL) && defined(MESH_DEFERRED)
    if (isDecal() && albedo.a < 0.5)
        discard;
#elif defined(MESH_PART_DECAL)
    if (isDecal() && albedo.a <= 0.0)
        discard;
#endif
    vec3 normal = normalize(vNormal);
#if defined(MESH_DEPTH_ONLY)
    fragColor = vec4(gl_FragCoord.z, 0.0, 0.0, 1.0);
#elif defined(MESH_EDGE)
    fragColor = edgeColor;
#elif defined(MESH_XRAY) && defined(MESH_MERGED)
    fragColor = xrayColor;
#elif defined(MESH_XRAY)
    fragColor = customColor;
#elif defined(MESH_SKY)
    fragColor = albedo;
#elif defined(MESH_GHOST) && defined(MESH_MERGED)
    fragColor = ghostColor;
#elif defined(MESH_GHOST)
    fragColor = vec4(albedo.rgb, albedo.a * 0.5);
#elif defined(MESH_DEFERRED)
    float roughness = material.roughness;
    float metalness = material.metalness;
#ifdef MESH_V4
    roughness = texture(specularSampler, vUV).g;
    metalness = texture(specularSampler, vUV).b;
    albedo.rgb += vEmissiveColor * texture(vEmissiveSampler, vUV).rgb;
#endif
    gNormalRough = vec4(normal * 0.5 + 0.5, roughness);
    gAlbedoMetal = vec4(albedo.rgb, metalness);
#else
    vec3 colour = litColour(albedo.rgb, normal);
#ifdef MESH_VOXEL_LIGHT
    colour = colour * max(voxelLightColor.rgb - blockLightColor.rgb, 0.0) + albedo.rgb * blockLightColor.rgb;
#endif
#ifdef MESH_V4
    colour += vEmissiveColor * texture(vEmissiveSampler, vUV).rgb;
#endif
    colour = fogged(colour, fogAmountAt(vWorld));
    fragColor = vec4(colour, outputAlpha(albedo));
#endif
}
