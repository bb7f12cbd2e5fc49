#pragma once
[PS]
// Real-time shadow of the main light: 1 where the shadow map holds a nearer caster, 0 where
// lit or while useShadow is 0. The map of unit 1 is seen through lightSpaceMatrix; with
// USE_SHADOW_CSM it is the layered map of four cascades, the cascade the first whose far bound
// (farBounds, view distance) lies beyond the fragment (SHADOW_CASCADE_BOUNDS; without it, the
// first cascade). USE_SHADOW_PCF averages the 3 x 3 texels around the point, USE_SHADOW_PCF_POISSON
// eight Poisson-disc taps; otherwise one tap. The bias is one texel of the map in depth. The map
// sits on unit SHADOW_MAP_UNIT (1 unless the includer says otherwise).
precision highp float;
precision highp sampler2D;
#ifndef SHADOW_MAP_UNIT
#define SHADOW_MAP_UNIT 1
#endif
#ifdef USE_SHADOW_CSM
precision highp sampler2DArray;
layout(binding = SHADOW_MAP_UNIT) uniform sampler2DArray texSamplerMapArray;
#else
layout(binding = SHADOW_MAP_UNIT) uniform sampler2D texSampler_depthmap;
#endif
uniform mat4 lightSpaceMatrix[4];
uniform float useShadow;
#if defined(USE_SHADOW_CSM) && defined(SHADOW_CASCADE_BOUNDS)
uniform vec4 farBounds;
#endif

#ifdef USE_SHADOW_CSM
float shadowDepthAt(vec2 uv, int cascade)
{
    return texture(texSamplerMapArray, vec3(uv, float(cascade))).r;
}
vec2 shadowTexel()
{
    return 1.0 / vec2(textureSize(texSamplerMapArray, 0).xy);
}
#else
float shadowDepthAt(vec2 uv, int cascade)
{
    return texture(texSampler_depthmap, uv).r;
}
vec2 shadowTexel()
{
    return 1.0 / vec2(textureSize(texSampler_depthmap, 0));
}
#endif

float shadowTap(vec2 uv, float depth, int cascade)
{
    return shadowDepthAt(uv, cascade) < depth ? 1.0 : 0.0;
}

float shadowOf(vec3 worldPosition, float viewDistance)
{
    if (useShadow < 0.5)
        return 0.0;
    int cascade = 0;
#if defined(USE_SHADOW_CSM) && defined(SHADOW_CASCADE_BOUNDS)
    cascade = viewDistance < farBounds.x ? 0 : viewDistance < farBounds.y ? 1 : viewDistance < farBounds.z ? 2 : 3;
#endif
    vec4 light = lightSpaceMatrix[cascade] * vec4(worldPosition, 1.0);
    vec3 coord = light.xyz / light.w * 0.5 + 0.5;
    if (any(lessThan(coord, vec3(0.0))) || any(greaterThan(coord, vec3(1.0))))
        return 0.0;
    vec2 texel = shadowTexel();
    float depth = coord.z - texel.x;
#if defined(USE_SHADOW_PCF)
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
    {
        for (int x = -1; x <= 1; ++x)
            sum += shadowTap(coord.xy + vec2(float(x), float(y)) * texel, depth, cascade);
    }
    return sum / 9.0;
#elif defined(USE_SHADOW_PCF_POISSON)
    const vec2 disc[8] = vec2[8](vec2(-0.94, -0.40), vec2(0.95, -0.77), vec2(-0.09, -0.93), vec2(0.34, 0.29),
                                 vec2(-0.92, 0.46), vec2(-0.82, -0.15), vec2(0.54, 0.84), vec2(-0.26, 0.97));
    float sum = 0.0;
    for (int i = 0; i < 8; ++i)
        sum += shadowTap(coord.xy + disc[i] * 1.5 * texel, depth, cascade);
    return sum / 8.0;
#else
    return shadowTap(coord.xy, depth, cascade);
#endif
}
