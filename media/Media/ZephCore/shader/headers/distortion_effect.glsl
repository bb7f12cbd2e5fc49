#pragma once
// DistortionEffect: the scene copy (scSampler) seen through the layer's quads, displaced by the
// noise texture's red and green around 0.5 times 0.05 screen units, read at the quad's uv times
// distortionUVScaleOffset.xy plus its zw plus a_threshold_time.y; fragments whose texture alpha
// is at most the threshold a_threshold_time.x are discarded.
[VS]
#define DISTORTION_VARYING out
[PS]
#define DISTORTION_VARYING in
[ALL]
precision highp float;
DISTORTION_VARYING vec2 vUV;
[VS]
uniform mat4 matWVP;
in vec3 inPosition;
in vec2 inTexCoord;

void main()
{
    vUV = inTexCoord;
    gl_Position = matWVP * vec4(inPosition, 1.0);
}
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler;
layout(binding = 1) uniform sampler2D scSampler;
layout(binding = 2) uniform sampler2D noiseSampler;
uniform vec4 distortionUVScaleOffset;
uniform vec4 a_threshold_time;
out vec4 fragColor;

void main()
{
    if (texture(texSampler, vUV).a <= a_threshold_time.x)
        discard;
    vec2 noiseUV = vUV * distortionUVScaleOffset.xy + distortionUVScaleOffset.zw + vec2(a_threshold_time.y);
    vec2 shift = (texture(noiseSampler, noiseUV).rg - 0.5) * 0.05;
    vec2 screenUV = gl_FragCoord.xy / vec2(textureSize(scSampler, 0));
    fragColor = vec4(texture(scSampler, screenUV + shift).rgb, 1.0);
}
