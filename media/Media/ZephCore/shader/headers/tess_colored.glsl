#pragma once
// Lines, widget quads and the GUI's filled polygons ("Irregular"): the vertex colour, unlit.
// COLOURED_TINT (the camera indicator's meshes, "IndicatorMesh"): times the tint customColor.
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
#ifdef COLOURED_TINT
uniform vec4 customColor;
#endif
out vec4 fragColor;

void main()
{
#ifdef COLOURED_TINT
    fragColor = vColor * customColor;
#else
    fragColor = vColor;
#endif
}
