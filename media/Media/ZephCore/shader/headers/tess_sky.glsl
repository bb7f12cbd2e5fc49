#pragma once
// The sky planes ("Tess_Sky": ambient, fogged), the cloud layer ("Tess_Cloud": vertex colour
// times ambient, fogged) and the glow fan ("Tess_Glow": vertex colour times ambient), each at
// matWVP * matWorld. SKY_VERTEX_COLOUR and SKY_FOG select the parts.
[VS]
#define SKY_VARYING out
[PS]
#define SKY_VARYING in
[ALL]
precision highp float;
SKY_VARYING vec4 vColor;
SKY_VARYING vec3 vWorld;
uniform vec4 ambient;
[ALL]
#ifdef SKY_FOG
#include "headers/fog.glsl"
#endif
[VS]
uniform mat4 matWorld;
uniform mat4 matWVP;
in vec3 inPosition;
#ifdef SKY_VERTEX_COLOUR
in vec4 inColor;
#endif

void main()
{
#ifdef SKY_VERTEX_COLOUR
    vColor = inColor * ambient;
#else
    vColor = ambient;
#endif
    vec4 world = matWorld * vec4(inPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = matWVP * world;
}
[PS]
out vec4 fragColor;

void main()
{
    vec4 colour = vColor;
#ifdef SKY_FOG
    colour.rgb = fogged(colour.rgb, fogAmountAt(vWorld));
#endif
    fragColor = colour;
}
