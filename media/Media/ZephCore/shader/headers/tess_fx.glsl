#pragma once
// Effect quads: the texture times the vertex colour, lit by the main light or, for TESS_SNOW
// (snow falls in the sky light), always the main light. Otherwise the alpha byte of
// inTexCoord1 chooses between the secondary (0) and the main (1) light.
[VS]
#define TESS_VARYING out
[PS]
#define TESS_VARYING in
[ALL]
precision highp float;
TESS_VARYING vec4 vColor;
TESS_VARYING vec2 vUV;
[VS]
uniform mat4 matWVP;
uniform vec4 mainLightColor;
#ifndef TESS_SNOW
uniform vec4 subLightColor;
in vec4 inTexCoord1;
#endif
in vec3 inPosition;
in vec4 inColor;
in vec2 inTexCoord;

void main()
{
#ifdef TESS_SNOW
    vec3 light = mainLightColor.rgb;
#else
    vec3 light = mix(subLightColor.rgb, mainLightColor.rgb, inTexCoord1.w);
#endif
    vColor = vec4(inColor.rgb * light, inColor.a);
    vUV = inTexCoord;
    gl_Position = matWVP * vec4(inPosition, 1.0);
}
[PS]
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler_texture;
out vec4 fragColor;

void main()
{
    fragColor = texture(texSampler_texture, vUV) * vColor;
}
