#version 300 es
[VS]
#include "headers/transform.glsl"
in vec3 inPosition;
void main()
{
    gl_Position = transformPosition(inPosition);
}
