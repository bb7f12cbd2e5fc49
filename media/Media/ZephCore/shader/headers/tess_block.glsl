#pragma once
[ALL]
// The block faces of the tess queues, one body for every kind and quality level.
// Vertex (integers read as floats): inPosition x, y, z in 1/2048 block from sectionPos, w the
// colour-scale byte (code = scale * 20, bit 0 the sky-reflection mark) plus 256 times the emission
// byte (0 to 255); inTexCoord u, v in 1/2048; inColor1 the sky light's colour words (255 a
// unit) and the alpha (0 to 255); inColor the block light's bytes; inNormal the normal bytes
// (byte / 127 - 1); inTexIndex.x the texture-array layer (ENGINE_GLES_VERSION 3; with 2 the
// texture is an atlas and uv are atlas coordinates).
// Light = (sky + block light) * colour scale, never below emission byte / 255 (what the block
// shows in the dark), times brightnessColor: full light is 1, the texture's own colour, whatever
// the emission. By TESS_LEVEL:
//   0 ("_low")     the texture times that colour, fogged (fog.glsl).
//   1 ("_middle")  the light times 0.75 + 0.25 * the facing towards -lightDir, and times
//                  1 - 0.5 * the shadow (shadow.glsl).
//   2 ("_high")    the facing's share tinted by lightColor, plus a highlight of lightColor
//                  (exponent 32, towards viewPos) times useSpecularAndIntensity where unshadowed.
// Kinds: TESS_UV_ANIM moves uv to the frame of a vertical strip: (u + uvTime.x,
// (v + uvTime.w) * uvTime.y + uvTime.z). TESS_FRAME_COLOR multiplies by frameColor.
// TESS_PURE_COLOR draws the light without a texture. TESS_TRANSPARENT fades the colour to the
// neutral 0.5 by its alpha, for the doubling multiply blend, and fogs towards 0.5. TESS_DEPTH_MAP
// draws only depth through matWVP (the light's) and discards texels below alpha 0.5. TESS_CUTOUT
// discards fragments below alpha 0.1.
#ifndef ENGINE_GLES_VERSION
#define ENGINE_GLES_VERSION 3
#endif
#ifndef TESS_LEVEL
#define TESS_LEVEL 0
#endif
[VS]
#define BLOCK_VARYING out
[PS]
#define BLOCK_VARYING in
[ALL]
precision highp float;
BLOCK_VARYING vec2 vUV;
#if ENGINE_GLES_VERSION >= 3
BLOCK_VARYING float vLayer;
#endif
#ifndef TESS_DEPTH_MAP
BLOCK_VARYING vec4 vColor;
BLOCK_VARYING vec3 vWorld;
BLOCK_VARYING vec3 vNormal;
#endif
[VS]
uniform mat4 matWVP;
uniform vec4 sectionPos;
#ifdef TESS_UV_ANIM
uniform vec4 uvTime;
#endif
#ifndef TESS_DEPTH_MAP
uniform vec4 brightnessColor;
#endif
in vec4 inPosition;
in vec2 inTexCoord;
in vec4 inColor1;
in vec4 inColor;
in vec4 inNormal;
#if ENGINE_GLES_VERSION >= 3
in vec2 inTexIndex;
#endif

void main()
{
    vec3 world = inPosition.xyz / 2048.0 + sectionPos.xyz;
    vec2 uv = inTexCoord / 2048.0;
#ifdef TESS_UV_ANIM
    uv = vec2(uv.x + uvTime.x, (uv.y + uvTime.w) * uvTime.y + uvTime.z);
#endif
    vUV = uv;
#if ENGINE_GLES_VERSION >= 3
    vLayer = inTexIndex.x;
#endif
#ifndef TESS_DEPTH_MAP
    float scaleCode = mod(inPosition.w, 256.0);
    float colourScale = floor(scaleCode * 0.5) / 10.0;
    float emission = floor(inPosition.w / 256.0) / 255.0;
    vec3 light = max((inColor1.rgb + inColor.rgb) / 255.0 * colourScale, vec3(emission));
    vColor = vec4(light, inColor1.a / 255.0) * brightnessColor;
    vWorld = world;
    vNormal = inNormal.xyz / 127.0 - 1.0;
#endif
    gl_Position = matWVP * vec4(world, 1.0);
}
[ALL]
#include "headers/fog.glsl"
#include "headers/shadow.glsl"
[PS]
precision highp sampler2D;
#if ENGINE_GLES_VERSION >= 3
precision highp sampler2DArray;
layout(binding = 0) uniform sampler2DArray texSampler_texture;
#else
layout(binding = 0) uniform sampler2D texSampler_texture;
#endif
#ifdef TESS_FRAME_COLOR
uniform vec4 frameColor;
#endif
#if !defined(TESS_DEPTH_MAP) && TESS_LEVEL >= 1
uniform vec3 lightDir;
#endif
#if !defined(TESS_DEPTH_MAP) && TESS_LEVEL >= 2
uniform vec4 lightColor;
uniform vec3 viewPos;
uniform float useSpecularAndIntensity;
#endif
out vec4 fragColor;

vec4 blockTexel()
{
#if ENGINE_GLES_VERSION >= 3
    return texture(texSampler_texture, vec3(vUV, vLayer));
#else
    return texture(texSampler_texture, vUV);
#endif
}

void main()
{
#ifdef TESS_DEPTH_MAP
    if (blockTexel().a < 0.5)
        discard;
    fragColor = vec4(gl_FragCoord.z, 0.0, 0.0, 1.0);
#else
#ifdef TESS_PURE_COLOR
    vec4 colour = vColor;
#else
    vec4 colour = blockTexel() * vColor;
#endif
#ifdef TESS_FRAME_COLOR
    colour *= frameColor;
#endif
#if TESS_LEVEL >= 1
    vec3 normal = normalize(vNormal);
    float facing = max(dot(normal, -lightDir), 0.0);
    float lit = 1.0 - shadowOf(vWorld, 0.0);
#if TESS_LEVEL >= 2
    colour.rgb *= (0.75 + 0.25 * facing * lightColor.rgb) * (1.0 - 0.5 * (1.0 - lit));
    vec3 toEye = normalize(viewPos - vWorld);
    float highlight = facing > 0.0 ? pow(max(dot(normal, normalize(toEye - lightDir)), 0.0), 32.0) : 0.0;
    colour.rgb += lightColor.rgb * highlight * useSpecularAndIntensity * lit;
#else
    colour.rgb *= (0.75 + 0.25 * facing) * (1.0 - 0.5 * (1.0 - lit));
#endif
#endif
#ifdef TESS_CUTOUT
    if (colour.a < 0.1)
        discard;
#endif
#ifdef TESS_TRANSPARENT
    colour.rgb = mix(vec3(0.5), colour.rgb, colour.a);
    colour.rgb = mix(colour.rgb, vec3(0.5), fogAmountAt(vWorld));
#else
    colour.rgb = fogged(colour.rgb, fogAmountAt(vWorld));
#endif
    fragColor = colour;
#endif
}
