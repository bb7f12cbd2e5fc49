#pragma once
// The sky box ("Tess_Skybox"): the two cube textures along matRotate times the vertex position,
// mixed by transition, times brightness; drawn on the far plane at matWVP * matWorld.
[VS]
#define SKYBOX_VARYING out
[PS]
#define SKYBOX_VARYING in
[ALL]
precision highp float;
SKYBOX_VARYING vec3 vDirection;
[VS]
uniform mat4 matRotate;
uniform mat4 matWorld;
uniform mat4 matWVP;
in vec3 inPosition;

void main()
{
    vDirection = (matRotate * vec4(inPosition, 0.0)).xyz;
    gl_Position = (matWVP * (matWorld * vec4(inPosition, 1.0))).xyww;
}
[PS]
precision highp samplerCube;
layout(binding = 0) uniform samplerCube texSamplerA;
layout(binding = 1) uniform samplerCube texSamplerB;
uniform float transition;
uniform vec4 brightness;
out vec4 fragColor;

void main()
{
    vec4 from = texture(texSamplerA, vDirection);
    vec4 to = texture(texSamplerB, vDirection);
    fragColor = mix(from, to, transition) * brightness;
}
