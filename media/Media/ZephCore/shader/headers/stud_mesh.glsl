#pragma once
// The stud prisms of single blocks ("StudMesh"): positions arrive in clip space; the stud
// colour lit by the scene's brightness, unfogged (a model drawn alone has no world distance).
[VS]
#define STUD_VARYING out
[PS]
#define STUD_VARYING in
[ALL]
precision highp float;
STUD_VARYING vec3 vColor;
[VS]
uniform vec4 brightnessColor;
in vec4 inPosition;
in vec4 inColor;

void main()
{
    vColor = inColor.rgb * brightnessColor.rgb;
    gl_Position = inPosition;
}
[PS]
out vec4 fragColor;

void main()
{
    fragColor = vec4(vColor, 1.0);
}
