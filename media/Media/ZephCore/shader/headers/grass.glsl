#pragma once
// Grass blades ("Grass_High", "Grass_Low"): each vertex is its blade root (inBlendIndices) plus
// its offset from the root (inPosition). inTexCoord holds u and v inside one grass image and the
// sway weight (0 at the root, 1 at the tip); inNormal the column and row of the image in the
// grass texture's grid, whose cell size is c_GrassUSScale.xy; inTexCoord1 the ground normal;
// inColor the tint. GRASS_HIGH sways the blade: a wave of length c_GrassWindParam.x travels
// from c_GrassWindPosition.xyz at c_GrassWindSpeed with time c_GrassWindParam.z, amplitude
// c_GrassWindPosition.w times c_GrassWindParam.w, and lights it with the ambient and sun
// colours of litParam over the ground normal, fading blades out beyond 60 units of camPos.
// Both take the texture's alpha for coverage and are fogged from fogPos.
#include "headers/fog.glsl"
[VS]
#define GRASS_VARYING out
[PS]
#define GRASS_VARYING in
[ALL]
precision highp float;
GRASS_VARYING vec2 vUV;
GRASS_VARYING vec4 vColor;
GRASS_VARYING float vFog;
[VS]
uniform mat4 matVP;
uniform vec3 c_GrassUSScale;
uniform vec3 fogPos;
in vec3 inPosition;
in vec3 inTexCoord;
in vec3 inBlendIndices;
in vec2 inNormal;
in vec4 inColor;
#ifdef GRASS_HIGH
uniform vec4 c_GrassWindPosition;
uniform vec4 c_GrassWindParam;
uniform vec3 c_GrassWindSpeed;
uniform vec3 camPos;
uniform vec4 litParam[3];
in vec3 inTexCoord1;
#endif

void main()
{
    vec3 offset = inPosition;
    vec4 tint = inColor;
#ifdef GRASS_HIGH
    float phase = dot(inBlendIndices - c_GrassWindPosition.xyz, c_GrassWindSpeed) / max(c_GrassWindParam.x, 1e-4);
    float sway = sin(phase + c_GrassWindParam.z) * c_GrassWindPosition.w * c_GrassWindParam.w * inTexCoord.z;
    offset.xz += vec2(sway, sway * 0.5);
    vec3 normal = normalize(inTexCoord1 + vec3(0.0, 1e-4, 0.0));
    vec3 equator = litParam[0].yzw;
    vec3 sky = litParam[1].yzw;
    vec3 sun = vec3(litParam[2].y, litParam[2].z, litParam[2].w);
    vec3 ambient = litParam[0].x * mix(equator, sky, normal.y * 0.5 + 0.5);
    tint.rgb *= ambient + litParam[2].x * sun * 0.5;
    tint.a *= 1.0 - smoothstep(40.0, 60.0, distance(inBlendIndices, camPos));
#endif
    vec3 world = inBlendIndices + offset;
    vUV = (inNormal + inTexCoord.xy) * c_GrassUSScale.xy;
    vColor = tint;
    vFog = fogAmount(length(world - fogPos));
    gl_Position = matVP * vec4(world, 1.0);
}
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler;
out vec4 fragColor;

void main()
{
    vec4 colour = texture(texSampler, vUV) * vColor;
    fragColor = vec4(fogged(colour.rgb, vFog), colour.a);
}
