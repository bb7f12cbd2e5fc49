#pragma once
// The merged far blocks ("Tess_PureColorBlock"): one block colour for every quad, fogged by the
// distance of the world position from the eye.
[VS]
#define PURE_COLOR_VARYING out
[PS]
#define PURE_COLOR_VARYING in
[ALL]
#include "headers/fog.glsl"
[ALL]
PURE_COLOR_VARYING float vFog;
[VS]
uniform mat4 matWVP;
in vec3 inPosition;

void main()
{
    vFog = fogAmountAt(inPosition);
    gl_Position = matWVP * vec4(inPosition, 1.0);
}
[PS]
uniform vec4 inColor;
out vec4 fragColor;

void main()
{
    fragColor = vec4(fogged(inColor.rgb, vFog), inColor.a);
}
