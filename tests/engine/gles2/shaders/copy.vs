#version 300 es
[VS]
in vec3 inPosition;
in vec2 inTexCoord;
out vec2 uv;
void main()
{
    uv = inTexCoord;
    gl_Position = vec4(inPosition, 1.0);
}
