#pragma once
[ALL]
// The ambient occlusion passes of the deferred stage, one switch a program:
//   SSAO_OCCLUSION  "SSAO": the view-space position of each pixel from the depth of unit 0 through
//                   inverseProjectionMatrix, the normal of unit 1 (times 0.5 plus 0.5, world space)
//                   turned by view, and a tangent frame turned about it by the noiseDirection of the
//                   pixel's place (vUV times screenSize) in a 4 x 4 tile; each of the 64 ssaoKernel samples, scaled by
//                   SSAO_RADIUS, is projected by projection, and counts as occluded when the scene
//                   there lies at least SSAO_BIAS nearer the eye than the sample, weighted down where
//                   the depths differ by more than the radius. The result is 1 less the occluded
//                   share, in red. Pixels at depth 1 (no geometry) are unoccluded.
//   SSAO_BLUR       "SSAOBlur": the mean of the 4 x 4 texels of ssaoInput around the pixel (offsets -2
//                   to 1 texels of screenSize).
#include "headers/screen_quad.glsl"
[PS]
uniform vec2 screenSize;
#ifdef SSAO_OCCLUSION
#define SSAO_KERNEL_SIZE 64
#define SSAO_RADIUS 0.5
#define SSAO_BIAS 0.025
layout(binding = 0) uniform sampler2D gDepthTexture;
layout(binding = 1) uniform sampler2D gNormal;
uniform vec3 noiseDirection[16];
uniform vec3 ssaoKernel[SSAO_KERNEL_SIZE];
uniform mat4 projection;
uniform mat4 view;
uniform mat4 inverseProjectionMatrix;

vec3 viewPositionAt(vec2 uv)
{
    float depth = texture(gDepthTexture, uv).r;
    vec4 position = inverseProjectionMatrix * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    return position.xyz / position.w;
}

void main()
{
    if (texture(gDepthTexture, vUV).r >= 1.0)
    {
        fragColor = vec4(1.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 position = viewPositionAt(vUV);
    vec3 normal = normalize(mat3(view) * (texture(gNormal, vUV).xyz * 2.0 - 1.0));
    ivec2 tile = ivec2(vUV * screenSize) % 4;
    vec3 random = noiseDirection[tile.y * 4 + tile.x];
    vec3 tangent = normalize(random - normal * dot(random, normal));
    vec3 bitangent = cross(normal, tangent);
    mat3 frame = mat3(tangent, bitangent, normal);
    float occlusion = 0.0;
    for (int i = 0; i < SSAO_KERNEL_SIZE; ++i)
    {
        vec3 samplePosition = position + frame * ssaoKernel[i] * SSAO_RADIUS;
        vec4 projected = projection * vec4(samplePosition, 1.0);
        vec2 uv = projected.xy / projected.w * 0.5 + 0.5;
        float sceneDepth = viewPositionAt(uv).z;
        float range = smoothstep(0.0, 1.0, SSAO_RADIUS / max(abs(position.z - sceneDepth), 1e-4));
        occlusion += (sceneDepth >= samplePosition.z + SSAO_BIAS ? 1.0 : 0.0) * range;
    }
    fragColor = vec4(1.0 - occlusion / float(SSAO_KERNEL_SIZE), 0.0, 0.0, 1.0);
}
#endif
#ifdef SSAO_BLUR
layout(binding = 0) uniform sampler2D ssaoInput;

void main()
{
    vec2 texel = 1.0 / screenSize;
    float sum = 0.0;
    for (int y = -2; y < 2; ++y)
    {
        for (int x = -2; x < 2; ++x)
            sum += texture(ssaoInput, vUV + vec2(float(x), float(y)) * texel).r;
    }
    fragColor = vec4(sum / 16.0, 0.0, 0.0, 1.0);
}
#endif
