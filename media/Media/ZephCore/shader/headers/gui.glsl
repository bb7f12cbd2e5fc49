#pragma once
[ALL]
// The GUI programs, one switch set a program; c is the texture times the vertex colour, plus
// the brightness colour in rgb:
//   (none)                   "UI": c.
//   GUI_MASK                 "UIMask": c, its alpha times the mask's alpha.
//   GUI_STACK                "UIStack": c's rgb faded to white as its alpha falls, for the multiplying
//                            stacking blend; alpha as c.
//   GUI_FADE                 "UIFade": c's rgb times its alpha, for the adding fade blend; alpha as c.
//   GUI_GRAY                 "UIGray": the texture's Rec. 601 grey times the vertex colour, plus the
//                            brightness colour.
//   GUI_BLACK_MASK           "UIBlackMask": black, with c's alpha.
//   GUI_GRAY_RESULT          "UIDisable": c in grey by Rec. 601 weights.
//   GUI_MASK GUI_GRAY_RESULT "UIMaskDisable": "UIMask" in grey by Rec. 601 weights.
//   GUI_FONT                 "Font": the vertex colour, its alpha times the glyph page's coverage
//                            (an A8 page holds it in alpha).
//   GUI_ALPHA_TEST           the "AlphaTest" variant of each: fragments whose alpha is below 0.5
//                            are discarded.
[ALL]
#define TEXTURED_BRIGHTNESS
#include "headers/textured_vertex.glsl"
[PS]
// Samplers read at highp: at the default lowp Mesa truncates each texel to a 16-bit float,
// which puts a tinted or masked colour a step off and costs two conversions a channel.
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler;
#ifdef GUI_MASK
layout(binding = 1) uniform sampler2D texMaskSampler;
#endif
out vec4 fragColor;

const vec3 kRec601 = vec3(0.299, 0.587, 0.114);
const float kAlphaTestThreshold = 0.5;

void main()
{
    vec4 texel = texture(texSampler, vUV);
#if defined(GUI_FONT)
    vec4 colour = vec4(vColor.rgb, vColor.a * texel.a);
#elif defined(GUI_GRAY)
    vec4 colour = vec4(vec3(dot(texel.rgb, kRec601)), texel.a) * vColor + vec4(vBrightness.rgb, 0.0);
#else
    vec4 colour = texel * vColor + vec4(vBrightness.rgb, 0.0);
#endif
#ifdef GUI_MASK
    colour.a *= texture(texMaskSampler, vUV).a;
#endif
#if defined(GUI_STACK)
    colour.rgb = mix(vec3(1.0), colour.rgb, colour.a);
#elif defined(GUI_FADE)
    colour.rgb *= colour.a;
#elif defined(GUI_BLACK_MASK)
    colour.rgb = vec3(0.0);
#elif defined(GUI_GRAY_RESULT)
    colour.rgb = vec3(dot(colour.rgb, kRec601));
#endif
#ifdef GUI_ALPHA_TEST
    if (colour.a < kAlphaTestThreshold)
        discard;
#endif
    fragColor = colour;
}
