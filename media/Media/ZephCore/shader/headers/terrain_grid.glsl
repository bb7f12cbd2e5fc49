#pragma once
// The height-map terrain ("TerrainGrid_High", "TerrainGrid_Normal", "TerrainGrid_PureColor").
// The vertex colour weighs the layers: layer 1 is the base, r, g and b blend layers 2, 3 and 4
// over it in turn, and alpha times 2 is the brightness (128 leaves the colour as it is). Each
// layer is sampled at the world position times its UV scale. TERRAIN_LIT adds the main light,
// its direction bent by the layers' normal maps blended the same way; without it the ambient
// colour alone lights the layers. TERRAIN_PURE_COLOR draws far batches in the fog colour,
// shaded by the vertex brightness, with no texture.
[VS]
#define TERRAIN_VARYING out
[PS]
#define TERRAIN_VARYING in
[ALL]
precision highp float;
TERRAIN_VARYING vec4 vColour;
#ifndef TERRAIN_PURE_COLOR
TERRAIN_VARYING vec3 vWorld;
TERRAIN_VARYING vec3 vNormal;
#endif
[VS]
uniform mat4 matVP;
in vec3 inPosition;
in vec3 inNormal;
in vec4 inColor;

void main()
{
    vColour = inColor;
#ifndef TERRAIN_PURE_COLOR
    vWorld = inPosition;
    vNormal = inNormal;
#endif
    gl_Position = matVP * vec4(inPosition, 1.0);
}
[PS]
precision highp sampler2D;
out vec4 fragColor;
#ifdef TERRAIN_PURE_COLOR
uniform vec3 fogColor;

void main()
{
    fragColor = vec4(fogColor * (vColour.a * 2.0), 1.0);
}
#else
#include "headers/fog.glsl"
layout(binding = 0) uniform sampler2D texSampler;
layout(binding = 1) uniform sampler2D texSampler1;
layout(binding = 2) uniform sampler2D texSampler2;
layout(binding = 3) uniform sampler2D texSampler3;
layout(binding = 4) uniform sampler2D LMSampler;
uniform vec4 UVScale[2];
uniform vec4 LMParam[2];
uniform vec4 ambientColor;
uniform vec3 camPos;
#ifdef TERRAIN_LIT
uniform vec3 mainLightDir;
uniform vec4 mainLightColor;
#endif

vec4 blendLayers(vec4 l1, vec4 l2, vec4 l3, vec4 l4)
{
    return mix(mix(mix(l1, l2, vColour.r), l3, vColour.g), l4, vColour.b);
}

void main()
{
    vec2 uv1 = vWorld.xz * UVScale[0].xy;
    vec2 uv2 = vWorld.xz * UVScale[0].zw;
    vec2 uv3 = vWorld.xz * UVScale[1].xy;
    vec2 uv4 = vWorld.xz * UVScale[1].zw;
    vec3 albedo = blendLayers(texture(texSampler, uv1), texture(texSampler1, uv2), texture(texSampler2, uv3),
                              texture(texSampler3, uv4)).rgb;
    vec3 light = ambientColor.rgb;
#ifdef TERRAIN_LIT
    vec3 normal = normalize(vNormal);
    float facing = max(dot(normal, -normalize(mainLightDir)), 0.0);
    light += mainLightColor.rgb * facing;
#endif
    vec3 colour = albedo * light * (vColour.a * 2.0);
    fragColor = vec4(fogged(colour, fogAmountAt(vWorld)), 1.0);
}
#endif
