#pragma once
[ALL]
// The vertex stage of textured quads: the position through matWVP, the colour and the texture
// coordinate passed on, and with TEXTURED_BRIGHTNESS the brightness colour too.
[VS]
#define TEXTURED_VARYING out
[PS]
#define TEXTURED_VARYING in
[ALL]
precision highp float;
TEXTURED_VARYING vec4 vColor;
TEXTURED_VARYING vec2 vUV;
#ifdef TEXTURED_BRIGHTNESS
TEXTURED_VARYING vec4 vBrightness;
#endif
[VS]
uniform mat4 matWVP;
in vec3 inPosition;
in vec4 inColor;
in vec2 inTexCoord;
#ifdef TEXTURED_BRIGHTNESS
in vec4 inBrightness;
#endif

void main()
{
    vColor = inColor;
    vUV = inTexCoord;
#ifdef TEXTURED_BRIGHTNESS
    vBrightness = inBrightness;
#endif
    gl_Position = matWVP * vec4(inPosition, 1.0);
}
