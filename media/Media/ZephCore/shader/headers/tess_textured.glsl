#pragma once
[ALL]
// The standard and text queues of the scene, one switch set a program:
//   (none)          "mcStandard", "mcStandardUI": the texture times the vertex colour.
//   TEXT            "mcFontOld": the vertex colour, its alpha times the glyph page's coverage (alpha).
//   TEXT BACKGROUND "mcFont": that glyph colour over the background texture.
[ALL]
#include "headers/textured_vertex.glsl"
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler_texture;
#ifdef BACKGROUND
layout(binding = 1) uniform sampler2D texSampler_texture_background;
#endif
out vec4 fragColor;

void main()
{
    vec4 texel = texture(texSampler_texture, vUV);
#ifdef TEXT
    vec4 colour = vec4(vColor.rgb, vColor.a * texel.a);
#else
    vec4 colour = texel * vColor;
#endif
#ifdef BACKGROUND
    vec4 background = texture(texSampler_texture_background, vUV);
    colour = vec4(colour.rgb * colour.a, colour.a) + background * (1.0 - colour.a);
#endif
    fragColor = colour;
}
