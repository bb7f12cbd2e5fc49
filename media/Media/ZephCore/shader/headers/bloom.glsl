#pragma once
[ALL]
// The bloom's full-screen passes, one switch a program:
//   BLOOM_GAUSSIAN      "GaussianBlur": BLUR_FILTER_NUMBER taps of gaussianFilter (offset xy, weight z),
//                       entry 0 the centre, every other one read on both sides of it.
//   BLOOM_KAWASE_DOWN   "DualKawaseBlurDownSample": the texel centre four times and the four diagonal
//                       neighbours at halfPixel * offset, over 8.
//   BLOOM_KAWASE_UP     "DualKawaseBlurUpSample": the four diagonal neighbours twice and the four straight
//                       ones at twice the distance once, over 12.
//   BLOOM_BRIGHT_PASS   "PPBrightPass": what of each channel lies above the threshold (bloomParam.x);
//                       with BLOOM_FLAGS ("PPBrightPassES3") times the alpha of the bloom flag texture.
//   BLOOM_COMPOSITION   "PPLDRComposition": the blur, its saturation set to bloomParam.y and scaled by
//                       the intensity bloomParam.z, added to the scene; with isAttenuation 1 the scene
//                       is first darkened by what the bloom adds (one minus the clamped bloom).
//   BLOOM_FETCH_BLOCK   "FetchBloomBlock": the scene colour unchanged.
#include "headers/screen_quad.glsl"
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler;
#ifdef BLOOM_GAUSSIAN
#ifndef BLUR_FILTER_NUMBER
#define BLUR_FILTER_NUMBER 7
#endif
uniform vec4 gaussianFilter[7];
#endif
#if defined(BLOOM_KAWASE_DOWN) || defined(BLOOM_KAWASE_UP)
uniform vec2 resolution;
uniform vec2 offset;
uniform vec2 halfPixel;
#endif
#if defined(BLOOM_BRIGHT_PASS) || defined(BLOOM_COMPOSITION)
uniform vec3 bloomParam;
#endif
#ifdef BLOOM_FLAGS
layout(binding = 1) uniform sampler2D bloomFlagTexture;
#endif
#ifdef BLOOM_COMPOSITION
layout(binding = 1) uniform sampler2D texSampler2;
uniform float isAttenuation;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
#endif

void main()
{
#if defined(BLOOM_GAUSSIAN)
    vec4 sum = vec4(0.0);
    for (int i = 0; i < BLUR_FILTER_NUMBER; ++i)
    {
        vec4 tap = gaussianFilter[i];
        if (i == 0)
            sum += texture(texSampler, vUV) * tap.z;
        else
            sum += (texture(texSampler, vUV + tap.xy) + texture(texSampler, vUV - tap.xy)) * tap.z;
    }
    fragColor = sum;
#elif defined(BLOOM_KAWASE_DOWN) || defined(BLOOM_KAWASE_UP)
    vec2 uv = (floor(vUV * resolution) + 0.5) / resolution;
    vec2 d = halfPixel * offset;
#if defined(BLOOM_KAWASE_DOWN)
    vec4 sum = texture(texSampler, uv) * 4.0;
    sum += texture(texSampler, uv - d);
    sum += texture(texSampler, uv + d);
    sum += texture(texSampler, uv + vec2(d.x, -d.y));
    sum += texture(texSampler, uv - vec2(d.x, -d.y));
    fragColor = sum / 8.0;
#else
    vec4 sum = texture(texSampler, uv + vec2(-d.x * 2.0, 0.0));
    sum += texture(texSampler, uv + vec2(-d.x, d.y)) * 2.0;
    sum += texture(texSampler, uv + vec2(0.0, d.y * 2.0));
    sum += texture(texSampler, uv + vec2(d.x, d.y)) * 2.0;
    sum += texture(texSampler, uv + vec2(d.x * 2.0, 0.0));
    sum += texture(texSampler, uv + vec2(d.x, -d.y)) * 2.0;
    sum += texture(texSampler, uv + vec2(0.0, -d.y * 2.0));
    sum += texture(texSampler, uv + vec2(-d.x, -d.y)) * 2.0;
    fragColor = sum / 12.0;
#endif
#elif defined(BLOOM_BRIGHT_PASS)
    vec3 bright = max(texture(texSampler, vUV).rgb - vec3(bloomParam.x), vec3(0.0));
#ifdef BLOOM_FLAGS
    bright *= texture(bloomFlagTexture, vUV).a;
#endif
    fragColor = vec4(bright, 1.0);
#elif defined(BLOOM_COMPOSITION)
    vec4 scene = texture(texSampler, vUV);
    vec3 blur = texture(texSampler2, vUV).rgb;
    vec3 bloom = mix(vec3(dot(blur, kLuma)), blur, bloomParam.y) * bloomParam.z;
    vec3 base = scene.rgb * mix(vec3(1.0), vec3(1.0) - clamp(bloom, 0.0, 1.0), isAttenuation);
    fragColor = vec4(base + bloom, scene.a);
#elif defined(BLOOM_FETCH_BLOCK)
    fragColor = texture(texSampler, vUV);
#endif
}
