#pragma once
[ALL]
// The frame copies, one switch a program:
//   COPY_PLAIN     "UpdateRenderTarget": the source colour unchanged.
//   COPY_FILTER    "FilterAdditional": the scene colour times the filter image stretched over the screen.
//   COPY_DEPTH     "UpdateRenderTargetWithDepth": the source colour where its depth is nearer than the
//                  current depth; elsewhere nothing is written.
//   COPY_UPSAMPLE  "UpdateRenderTargetWithUpSample": the low-resolution colour bilinearly up-sampled, each
//                  of its four texels weighted down by how far its depth (linear, times farClip in
//                  units) lies from the depth at the fragment; texelSize is (1 / width, 1 / height,
//                  width, height) of the low-resolution colour.
//   COPY_BLEND_UI  "Blend_UI": the UI target, which the GUI's standard blend left premultiplied by
//                  its alpha, over the scene copy.
#include "headers/screen_quad.glsl"
[PS]
// Every sampler reads at highp: at the default lowp Mesa truncates each texel to a 16-bit
// float, which puts a blended colour a step off and reads two far depths a step apart as one.
precision highp sampler2D;
#if defined(COPY_PLAIN) || defined(COPY_DEPTH) || defined(COPY_UPSAMPLE)
layout(binding = 0) uniform sampler2D texSampler;
#endif
#ifdef COPY_FILTER
layout(binding = 0) uniform sampler2D sceneColorSampler;
layout(binding = 1) uniform sampler2D FilterAdditionalSampler;
#endif
#if defined(COPY_DEPTH) || defined(COPY_UPSAMPLE)
layout(binding = 1) uniform sampler2D depthSampler;
#endif
#ifdef COPY_DEPTH
layout(binding = 2) uniform sampler2D currDepthSampler;
#endif
#ifdef COPY_UPSAMPLE
uniform vec4 texelSize;
uniform float farClip;
// Depth differences below this many units count as the same surface.
const float kSameSurface = 0.01;
#endif
#ifdef COPY_BLEND_UI
layout(binding = 0) uniform sampler2D texSampler0;
layout(binding = 1) uniform sampler2D texSampler1;
#endif

void main()
{
#if defined(COPY_PLAIN)
    fragColor = texture(texSampler, vUV);
#elif defined(COPY_FILTER)
    fragColor = texture(sceneColorSampler, vUV) * texture(FilterAdditionalSampler, vUV);
#elif defined(COPY_DEPTH)
    if (texture(depthSampler, vUV).r >= texture(currDepthSampler, vUV).r)
        discard;
    fragColor = texture(texSampler, vUV);
#elif defined(COPY_UPSAMPLE)
    float here = texture(depthSampler, vUV).r;
    vec2 position = vUV * texelSize.zw - 0.5;
    vec2 base = floor(position);
    vec2 f = position - base;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        vec2 corner = vec2(float(i & 1), float(i >> 1));
        vec2 uv = (base + corner + 0.5) * texelSize.xy;
        vec2 along = mix(1.0 - f, f, corner);
        float weight = along.x * along.y / (kSameSurface + farClip * abs(texture(depthSampler, uv).r - here));
        sum += weight * texture(texSampler, uv);
        total += weight;
    }
    fragColor = total > 0.0 ? sum / total : texture(texSampler, vUV);
#elif defined(COPY_BLEND_UI)
    vec4 scene = texture(texSampler0, vUV);
    vec4 ui = texture(texSampler1, vUV);
    fragColor = ui + scene * (1.0 - ui.a);
#endif
}
