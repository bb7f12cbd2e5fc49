#pragma once
// Lines, widget quads and the GUI's filled polygons ("Irregular"): the vertex colour, unlit.
[VS]
#define TESS_VARYING out
[PS]
#define TESS_VARYING in
[ALL]
precision highp float;
TESS_VARYING vec4 vColor;
[VS]
uniform mat4 matWVP;
in vec3 inPosition;
in vec4 inColor;

void main()
{
    vColor = inColor;
    gl_Position = matWVP * vec4(inPosition, 1.0);
}
[PS]
out vec4 fragColor;

void main()
{
    fragColor = vColor;
}
