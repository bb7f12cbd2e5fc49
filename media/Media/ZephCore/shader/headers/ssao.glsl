#pragma once
[ALL]
// The ambient occlusion passes of the deferred stage, one switch a program:
//   SSAO_OCCLUSION  "SSAO": the view-space position of each pixel from the depth of unit 0 through
//                   inverseProjectionMatrix, the normal of unit 1 (times 0.5 plus 0.5, world space)
//                   turned by view, and a tangent frame turned about it by the noiseDirection of the
//                   pixel's slot s in a 4 x 4 tile (x and y of vUV times screenSize, modulo 4). The
//                   pixel takes the samples s, s + 16, s + 32 and s + 48 of ssaoKernel, so that a
//                   tile holds all 64: each, scaled by SSAO_RADIUS, is projected by projection and
//                   counts as occluded when the scene depth there lies at least SSAO_BIAS nearer the
//                   eye than the sample, weighted by smoothstep of the radius over the depth
//                   difference. The result is 1 less the occluded share, in red. Pixels at depth 1
//                   (no geometry) are unoccluded.
//   SSAO_BLUR       "SSAOBlur": the mean of the 4 x 4 texels of ssaoInput from 2 before to 1 after
//                   the pixel on each axis (screenSize texels), which is one whole tile.
#include "headers/screen_quad.glsl"
[PS]
// GLSL ES makes samplers lowp and ints mediump unless told: Mesa runs both at 16 bits, and a
// 16-bit depth near 1 steps by more view depth than the kernel's radius.
precision highp int;
precision highp sampler2D;
uniform vec2 screenSize;
#ifdef SSAO_OCCLUSION
#define SSAO_KERNEL_SIZE 64
#define SSAO_TILE_SIZE 16
#define SSAO_SAMPLES (SSAO_KERNEL_SIZE / SSAO_TILE_SIZE)
#define SSAO_RADIUS 0.5
#define SSAO_BIAS 0.025
layout(binding = 0) uniform sampler2D gDepthTexture;
layout(binding = 1) uniform sampler2D gNormal;
uniform vec3 noiseDirection[SSAO_TILE_SIZE];
uniform vec3 ssaoKernel[SSAO_KERNEL_SIZE];
uniform mat4 projection;
uniform mat4 view;
uniform mat4 inverseProjectionMatrix;

vec4 unprojected(vec2 uv, float depth)
{
    return inverseProjectionMatrix * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
}

void main()
{
    // The pixel's own depth and normal lie on its texel's centre: fetched, not filtered, and
    // both before the depth is tested, so that the two reads are waited for together.
    ivec2 texel = ivec2(vUV * screenSize);
    float depth = texelFetch(gDepthTexture, texel, 0).r;
    vec3 storedNormal = texelFetch(gNormal, texel, 0).xyz;
    if (depth >= 1.0)
    {
        fragColor = vec4(1.0, 0.0, 0.0, 1.0);
        return;
    }
    vec4 unprojectedPosition = unprojected(vUV, depth);
    vec3 position = unprojectedPosition.xyz / unprojectedPosition.w;
    vec3 normal = normalize(mat3(view) * (storedNormal * 2.0 - 1.0));
    ivec2 tile = texel % 4;
    int slot = tile.y * 4 + tile.x;
    vec3 random = noiseDirection[slot];
    vec3 tangent = normalize(random - normal * dot(random, normal));
    vec3 bitangent = cross(normal, tangent);
    mat3 frame = mat3(tangent, bitangent, normal);
    // Only the z and w rows of the inverse give a scene depth.
    vec4 zRow = vec4(inverseProjectionMatrix[0][2], inverseProjectionMatrix[1][2], inverseProjectionMatrix[2][2],
                     inverseProjectionMatrix[3][2]);
    vec4 wRow = vec4(inverseProjectionMatrix[0][3], inverseProjectionMatrix[1][3], inverseProjectionMatrix[2][3],
                     inverseProjectionMatrix[3][3]);
    // Loops of a fixed count, which the compiler unrolls: counted from the pixel's slot, every
    // lane of a software rasteriser's block would run them as loops of unknown length. All four
    // depths are read before any is used, so that a software rasteriser waits for the four reads
    // together rather than one after another.
    vec3 samplePositions[SSAO_SAMPLES];
    vec2 sampleUVs[SSAO_SAMPLES];
    for (int k = 0; k < SSAO_SAMPLES; ++k)
    {
        int i = slot + k * SSAO_TILE_SIZE;
        samplePositions[k] = position + frame * ssaoKernel[i] * SSAO_RADIUS;
        vec4 projected = projection * vec4(samplePositions[k], 1.0);
        sampleUVs[k] = projected.xy / projected.w * 0.5 + 0.5;
    }
    float sampleDepths[SSAO_SAMPLES];
    for (int k = 0; k < SSAO_SAMPLES; ++k)
        sampleDepths[k] = texture(gDepthTexture, sampleUVs[k]).r;
    float occlusion = 0.0;
    for (int k = 0; k < SSAO_SAMPLES; ++k)
    {
        vec4 ndc = vec4(sampleUVs[k] * 2.0 - 1.0, sampleDepths[k] * 2.0 - 1.0, 1.0);
        float sceneDepth = dot(zRow, ndc) / dot(wRow, ndc);
        float range = smoothstep(0.0, 1.0, SSAO_RADIUS / max(abs(position.z - sceneDepth), 1e-4));
        occlusion += (sceneDepth >= samplePositions[k].z + SSAO_BIAS ? 1.0 : 0.0) * range;
    }
    fragColor = vec4(1.0 - occlusion / float(SSAO_SAMPLES), 0.0, 0.0, 1.0);
}
#endif
#ifdef SSAO_BLUR
layout(binding = 0) uniform sampler2D ssaoInput;

void main()
{
    // Four gathers of 2 x 2 texels: texels -2 to 1 about the pixel on each axis. They share the
    // corner half a texel before the pixel's centre, where no footprint can round to a neighbour.
    vec2 corner = vUV - 0.5 / screenSize;
    vec4 sum = textureGatherOffset(ssaoInput, corner, ivec2(-1, -1)) +
               textureGatherOffset(ssaoInput, corner, ivec2(1, -1)) +
               textureGatherOffset(ssaoInput, corner, ivec2(-1, 1)) +
               textureGatherOffset(ssaoInput, corner, ivec2(1, 1));
    fragColor = vec4(dot(sum, vec4(1.0)) / 16.0, 0.0, 0.0, 1.0);
}
#endif
