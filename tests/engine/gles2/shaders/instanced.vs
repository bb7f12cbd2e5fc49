#version 300 es
in vec3 inPosition;
// Instance attributes name their location: the program binds none.
layout(location = 3) in vec2 inInstanceOffset;
void main()
{
    gl_Position = vec4(inPosition.xy + inInstanceOffset, inPosition.z, 1.0);
}
