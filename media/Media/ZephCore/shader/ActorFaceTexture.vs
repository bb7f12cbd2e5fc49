#version 310 es
// The face quad covers the target; its texture coordinates address every layer alike.
in vec3 inPosition;
in vec2 inTexCoord;
out vec2 vTexCoord;

void main()
{
    vTexCoord = inTexCoord;
    gl_Position = vec4(inPosition, 1.0);
}
