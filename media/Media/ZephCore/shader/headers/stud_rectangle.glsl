#pragma once
// The sides of section studs ("StudRectangle"): four vertices at a stud's centre, spread into a
// rectangle as wide as the stud (radius 0.15) and as high as it (0.1) that faces the camera
// about the vertical axis; the corner codes (0 or 255) in the colours' alpha bytes say which
// corner a vertex is.
[VS]
#define STUD_VARYING out
[PS]
#define STUD_VARYING in
[ALL]
#include "headers/fog.glsl"
[ALL]
STUD_VARYING vec3 vColor;
STUD_VARYING float vFog;
[VS]
uniform mat4 matWVP;
uniform vec3 cameraPos;
uniform vec4 brightnessColor;
in vec3 inPosition;
in vec4 inColor;
in vec4 inColor1;

void main()
{
    vec2 toCamera = cameraPos.xz - inPosition.xz;
    vec2 across = length(toCamera) > 1e-4 ? normalize(vec2(-toCamera.y, toCamera.x)) : vec2(1.0, 0.0);
    vec2 corner = vec2(inColor.a, inColor1.a) * 2.0 - 1.0;
    vec3 position = inPosition + vec3(across.x * 0.15 * corner.x, 0.05 * corner.y, across.y * 0.15 * corner.x);
    vColor = inColor.rgb * brightnessColor.rgb;
    vFog = fogAmountAt(position);
    gl_Position = matWVP * vec4(position, 1.0);
}
[PS]
out vec4 fragColor;

void main()
{
    fragColor = vec4(fogged(vColor, vFog), 1.0);
}
