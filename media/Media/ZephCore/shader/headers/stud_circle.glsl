#pragma once
// The flat stud squares of sections ("StudCircle"): the stud colour where "stud_4.png" holds a
// circle, the corner codes of the two colours' alpha bytes as its texture coordinates; fogged
// by the distance from the eye, lit by the scene's brightness.
[VS]
#define STUD_VARYING out
[PS]
#define STUD_VARYING in
[ALL]
#include "headers/fog.glsl"
[ALL]
STUD_VARYING vec3 vColor;
STUD_VARYING vec2 vTexCoord;
STUD_VARYING float vFog;
[VS]
uniform mat4 matWVP;
uniform vec4 brightnessColor;
in vec3 inPosition;
in vec4 inColor;
in vec4 inColor1;

void main()
{
    vColor = inColor.rgb * brightnessColor.rgb;
    vTexCoord = vec2(inColor.a, inColor1.a);
    vFog = fogAmountAt(inPosition);
    gl_Position = matWVP * vec4(inPosition, 1.0);
}
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler;
out vec4 fragColor;

void main()
{
    vec4 texel = texture(texSampler, vTexCoord);
    if (texel.a < 0.5)
        discard;
    fragColor = vec4(fogged(vColor * texel.rgb, vFog), 1.0);
}
