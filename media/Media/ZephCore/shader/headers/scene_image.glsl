#pragma once
// Far static meshes as upright images ("Scene_Image"): every corner of a quad carries the
// image's bottom centre (inPosition) and its offset in the image plane (inTexCoord: across,
// up); the plane turns about the vertical axis to face cameraPos. inTexCoord1 is the texture
// coordinate; texels below alpha 0.5 are cut out, the rest is fogged.
#include "headers/fog.glsl"
[VS]
#define IMAGE_VARYING out
[PS]
#define IMAGE_VARYING in
[ALL]
precision highp float;
IMAGE_VARYING vec2 vUV;
IMAGE_VARYING float vFog;
[VS]
uniform mat4 matWVP;
uniform vec3 cameraPos;
in vec3 inPosition;
in vec2 inTexCoord;
in vec2 inTexCoord1;

void main()
{
    vec2 toCamera = cameraPos.xz - inPosition.xz;
    vec2 facing = dot(toCamera, toCamera) > 1e-8 ? normalize(toCamera) : vec2(0.0, 1.0);
    vec3 across = vec3(-facing.y, 0.0, facing.x);
    vec3 world = inPosition + across * inTexCoord.x + vec3(0.0, inTexCoord.y, 0.0);
    vUV = inTexCoord1;
    vFog = fogAmountAt(world);
    gl_Position = matWVP * vec4(world, 1.0);
}
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler;
out vec4 fragColor;

void main()
{
    vec4 colour = texture(texSampler, vUV);
    if (colour.a < 0.5)
        discard;
    fragColor = vec4(fogged(colour.rgb, vFog), colour.a);
}
