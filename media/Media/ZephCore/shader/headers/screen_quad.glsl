#pragma once
[ALL]
// The full-screen quad of the frame copies: clip-space corners and their texture coordinates.
[VS]
#define QUAD_VARYING out
[PS]
#define QUAD_VARYING in
[ALL]
precision highp float;
QUAD_VARYING vec2 vUV;
[VS]
in vec3 inPosition;
in vec2 inTexCoord;

void main()
{
    vUV = inTexCoord;
    gl_Position = vec4(inPosition, 1.0);
}
[PS]
out vec4 fragColor;
