#pragma once
[ALL]
// The standard and text queues of the scene, one switch set a program:
//   (none)          "mcStandard", "mcStandardUI": the texture times the vertex colour.
//   TEXT            "mcFontOld": the vertex colour, its alpha times the glyph page's coverage (alpha).
//   TEXT BACKGROUND "mcFont": that glyph colour over the background texture.
[VS]
#define TESS_TEXTURED_VARYING out
[PS]
#define TESS_TEXTURED_VARYING in
[ALL]
precision highp float;
TESS_TEXTURED_VARYING vec4 vColor;
TESS_TEXTURED_VARYING vec2 vUV;
[VS]
uniform mat4 matWVP;
in vec3 inPosition;
in vec4 inColor;
in vec2 inTexCoord;

void main()
{
    vColor = inColor;
    vUV = inTexCoord;
    gl_Position = matWVP * vec4(inPosition, 1.0);
}
[PS]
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
