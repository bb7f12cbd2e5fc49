#pragma once
// The sun and moon discs and the poison circle's walls ("Tess_Sun"): the texel of texSampler
// times ambient, at matWVP * matWorld.
[VS]
#define SUN_VARYING out
[PS]
#define SUN_VARYING in
[ALL]
precision highp float;
SUN_VARYING vec2 vTexCoord;
[VS]
uniform mat4 matWorld;
uniform mat4 matWVP;
in vec3 inPosition;
in vec2 inTexCoord;

void main()
{
    vTexCoord = inTexCoord;
    gl_Position = matWVP * (matWorld * vec4(inPosition, 1.0));
}
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler;
uniform vec4 ambient;
out vec4 fragColor;

void main()
{
    fragColor = texture(texSampler, vTexCoord) * ambient;
}
