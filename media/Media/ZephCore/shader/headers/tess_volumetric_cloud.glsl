#pragma once
// The volumetric cloud pass ("Tess_VolumetricCloud"): from cameraPosition towards the box's
// fragment, 16 steps through the slab cloudHeightMin..cloudHeightMax gather the noise texture's
// red channel (by world x, z drifting with currTime) times density; the colour runs from
// colorMin to colorMax with height, fogged, premultiplied by the gathered opacity.
[VS]
#define CLOUD_VARYING out
[PS]
#define CLOUD_VARYING in
[ALL]
precision highp float;
CLOUD_VARYING vec3 vWorld;
[ALL]
#include "headers/fog.glsl"
[VS]
uniform mat4 matWorld;
uniform mat4 matWVP;
in vec3 inPosition;

void main()
{
    vec4 world = matWorld * vec4(inPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = matWVP * world;
}
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler;
uniform vec3 cameraPosition;
uniform float cloudHeightMin;
uniform float cloudHeightMax;
uniform float currTime;
uniform float density;
uniform vec3 colorMin;
uniform vec3 colorMax;
out vec4 fragColor;

const int kSteps = 16;

void main()
{
    vec3 ray = vWorld - cameraPosition;
    float thickness = max(cloudHeightMax - cloudHeightMin, 1e-3);
    float opacity = 0.0;
    vec3 colour = vec3(0.0);
    for (int i = 0; i < kSteps; ++i)
    {
        vec3 p = cameraPosition + ray * ((float(i) + 0.5) / float(kSteps));
        float inside = step(cloudHeightMin, p.y) * step(p.y, cloudHeightMax);
        float sampleDensity = texture(texSampler, (p.xz + vec2(currTime, 0.0)) / 256.0).r * density * inside;
        float a = clamp(sampleDensity / float(kSteps), 0.0, 1.0) * (1.0 - opacity);
        colour += mix(colorMin, colorMax, clamp((p.y - cloudHeightMin) / thickness, 0.0, 1.0)) * a;
        opacity += a;
    }
    colour = mix(colour, fogParam[1].rgb * opacity, fogAmountAt(vWorld));
    fragColor = vec4(colour, opacity);
}
