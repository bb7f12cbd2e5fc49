#pragma once
[ALL]
// "DeferredLighting": the lit scene colour of the G-buffer in one full-screen draw. Unit 0 holds the
// normal (times 0.5 plus 0.5) and the roughness, unit 1 the albedo and the metalness, unit 2 the depth,
// from which inverseVPMatrix gives the world position. The colour is the hemispherical ambient light
// (equator to sky by the normal's height) on the albedo, times the occlusion of unit 4 while
// ssaoIntensity is above 0, plus the directional light, four point lights and one spot light, each a
// diffuse term on the albedo less its metalness and a Blinn (blinn 1) or Phong highlight whose
// sharpness falls with the roughness, tinted by the albedo as the metalness rises (the scene light
// of lighting.glsl); the directional light is darkened by shadowIntensity times the shadow of
// shadow.glsl. The fog of fog.glsl, then the tone mapping of lighting.glsl. Pixels at depth 1 keep
// the albedo.
#include "headers/screen_quad.glsl"
[ALL]
#define LIGHTING_SCENE_ENTRIES
#define SHADOW_CASCADE_BOUNDS
#define SHADOW_MAP_UNIT 3
#include "headers/lighting.glsl"
#include "headers/fog.glsl"
#include "headers/shadow.glsl"
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texGNormalRough;
layout(binding = 1) uniform sampler2D texGAlbedoMetal;
layout(binding = 2) uniform sampler2D texGDepth;
layout(binding = 4) uniform sampler2D texSSAO;

uniform mat4 inverseVPMatrix;
uniform vec3 viewPos;
uniform float shadowIntensity;
uniform float ssaoIntensity;

void main()
{
    vec4 normalRough = texture(texGNormalRough, vUV);
    vec4 albedoMetal = texture(texGAlbedoMetal, vUV);
    float depth = texture(texGDepth, vUV).r;
    if (depth >= 1.0)
    {
        fragColor = vec4(albedoMetal.rgb, 1.0);
        return;
    }
    vec4 world = inverseVPMatrix * vec4(vUV * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 position = world.xyz / world.w;
    vec3 normal = normalize(normalRough.xyz * 2.0 - 1.0);
    vec3 toEye = normalize(viewPos - position);
    vec3 albedo = albedoMetal.rgb;
    float occlusion = ssaoIntensity > 0.0 ? mix(1.0, texture(texSSAO, vUV).r, min(ssaoIntensity, 1.0)) : 1.0;
    float shadow = shadowOf(position, length(viewPos - position)) * shadowIntensity;
    vec3 colour = ambientOf(normal, albedo) * occlusion +
                  directLight(position, normal, toEye, albedo, normalRough.a, albedoMetal.a, shadow);
    colour = fogged(colour, fogAmountAt(position));
    fragColor = vec4(toneMapped(colour), 1.0);
}
