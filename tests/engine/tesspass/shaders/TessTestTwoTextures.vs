#version 310 es
precision highp float;
uniform mat4 matWVP;
in vec3 inPosition;
in vec4 inColor;
in vec2 inTexCoord;
out vec4 vColor;
out vec2 vUV;
void main()
{
    vColor = inColor;
    vUV = inTexCoord;
    gl_Position = matWVP * vec4(inPosition, 1.0);
}
