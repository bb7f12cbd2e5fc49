#pragma once
// The editor's query objects ("HelperForEditor"): the vertex colour, unlit, placed by the
// object's world matrix and its camera's view-projection.
[VS]
#define HELPER_VARYING out
[PS]
#define HELPER_VARYING in
[ALL]
precision highp float;
HELPER_VARYING vec4 vColor;
[VS]
uniform mat4 worldMat;
uniform mat4 viewProjMat;
in vec3 inPosition;
in vec4 inColor;

void main()
{
    vColor = inColor;
    gl_Position = viewProjMat * (worldMat * vec4(inPosition, 1.0));
}
[PS]
out vec4 fragColor;

void main()
{
    fragColor = vColor;
}
