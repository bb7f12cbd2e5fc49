#version 300 es
#ifdef EXTRA
uniform vec4 extraFirst;
uniform vec4 extraSecond;
#endif
uniform mat4 worldViewProj;
uniform float weights[4];
in vec3 inPosition;
in vec2 inTexCoord;
out vec2 uv;
out float weight;
void main()
{
    weight = weights[0] + weights[1] + weights[2] + weights[3];
#ifdef EXTRA
    weight += extraFirst.x + extraSecond.y;
#endif
    uv = inTexCoord;
    gl_Position = worldViewProj * vec4(inPosition, 1.0);
}
