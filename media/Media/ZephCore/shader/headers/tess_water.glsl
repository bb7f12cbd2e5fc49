#pragma once
[ALL]
// The water of the water queues, one body for both kinds and every quality level.
// Vertex: inPosition x, y, z in 1/2048 block from sectionPos (three unsigned 16-bit integers).
//   Tess_Water          the water tint (0, 0.38, 0.456, 0.8), fogged (fog.glsl).
//   Tess_Water_Surface  (TESS_WATER_SURFACE) two layers of waterNormalTex at world x, z times
//                       u_waveScale.z and .w, moved by u_waveMovement; the summed normal
//                       reflects the view from u_camPos into cubeMap, mixed into waterColor by
//                       the Fresnel term 0.2 + 0.8 (1 - n.v)^5; alpha waterColor.a; fogged.
[VS]
#define WATER_VARYING out
[PS]
#define WATER_VARYING in
[ALL]
precision highp float;
WATER_VARYING vec3 vWorld;
#ifdef TESS_WATER_SURFACE
WATER_VARYING vec4 vWaveUV;
#endif
[VS]
uniform mat4 matWVP;
uniform vec4 sectionPos;
#ifdef TESS_WATER_SURFACE
uniform vec4 u_waveScale;
uniform vec2 u_waveMovement;
#endif
in vec3 inPosition;

void main()
{
    vec3 world = inPosition / 2048.0 + sectionPos.xyz;
    vWorld = world;
#ifdef TESS_WATER_SURFACE
    vWaveUV = vec4(world.xz * u_waveScale.z + u_waveMovement, world.xz * u_waveScale.w - u_waveMovement.yx);
#endif
    gl_Position = matWVP * vec4(world, 1.0);
}
[ALL]
#include "headers/fog.glsl"
[PS]
precision highp sampler2D;
precision highp samplerCube;
#ifdef TESS_WATER_SURFACE
layout(binding = 0) uniform sampler2D waterNormalTex;
layout(binding = 1) uniform samplerCube cubeMap;
uniform vec4 waterColor;
uniform vec3 u_camPos;
#endif
out vec4 fragColor;

void main()
{
#ifdef TESS_WATER_SURFACE
    vec3 first = texture(waterNormalTex, vWaveUV.xy).rgb * 2.0 - 1.0;
    vec3 second = texture(waterNormalTex, vWaveUV.zw).rgb * 2.0 - 1.0;
    vec3 bump = first + second;
    vec3 normal = normalize(vec3(bump.x, max(bump.z, 1e-3), bump.y));
    vec3 toEye = normalize(u_camPos - vWorld);
    float facing = clamp(dot(normal, toEye), 0.0, 1.0);
    float fresnel = 0.2 + 0.8 * pow(1.0 - facing, 5.0);
    vec3 sky = texture(cubeMap, reflect(-toEye, normal)).rgb;
    vec4 colour = vec4(mix(waterColor.rgb, sky, fresnel), waterColor.a);
#else
    vec4 colour = vec4(0.0, 0.38, 0.456, 0.8);
#endif
    colour.rgb = fogged(colour.rgb, fogAmountAt(vWorld));
    fragColor = colour;
}
