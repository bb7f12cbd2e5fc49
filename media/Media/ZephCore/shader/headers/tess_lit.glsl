#pragma once
// Lit, fogged models and items of the tess passes. Switches: TESS_SKINNED (each vertex moved by
// the three rows of its bone), TESS_VERTEX_COLOR, TESS_TEXTURED, TESS_GLINT (the enchantment
// glint: the texture sampled under both glint matrices), TESS_GLINT_ADDED (with TESS_GLINT: both
// glint samples added to the lit colour rather than multiplying it, for passes that draw the item
// itself and its glint in one draw), TESS_ATLAS (the glint's atlas rectangle), TESS_CUTOUT
// (fragments below alpha 0.5 are discarded).
// Light = ambient + each light's colour times the facing of the world normal; fog blends the
// colour towards fogParam[1] by the view depth between fogParam[0].x and fogParam[0].y, scaled
// by fogParam[2].x (zero turns fog off).
[VS]
#define TESS_VARYING out
[PS]
#define TESS_VARYING in
[ALL]
precision highp float;
uniform vec4 fogParam[3];
TESS_VARYING vec4 vColor;
#ifdef TESS_TEXTURED
TESS_VARYING vec2 vUV;
#endif
#ifdef TESS_GLINT
TESS_VARYING vec2 vGlintUV1;
TESS_VARYING vec2 vGlintUV2;
#endif
TESS_VARYING float vFog;
[VS]
uniform mat4 matWVP;
uniform mat4 matWorld;
uniform vec3 mainLightDir;
uniform vec4 mainLightColor;
uniform vec3 subLightDir;
uniform vec4 subLightColor;
uniform vec4 brightness;
uniform vec4 ambient;
#ifdef TESS_GLINT
uniform mat4 matTexture1;
uniform mat4 matTexture2;
#endif
in vec3 inPosition;
in vec3 inNormal;
#ifdef TESS_VERTEX_COLOR
in vec4 inColor;
#endif
#ifdef TESS_TEXTURED
in vec2 inTexCoord;
#endif
#ifdef TESS_SKINNED
uniform vec4 boneMatRows[192];
in float inBlendIndices;
#endif

float facing(vec3 normal, vec3 lightDirection)
{
    return max(dot(normal, -lightDirection), 0.0);
}

void main()
{
    vec4 position = vec4(inPosition, 1.0);
    vec3 normal = inNormal;
#ifdef TESS_SKINNED
    int bone = 3 * int(inBlendIndices + 0.5);
    position = vec4(dot(boneMatRows[bone], position), dot(boneMatRows[bone + 1], position),
                    dot(boneMatRows[bone + 2], position), 1.0);
    normal = vec3(dot(boneMatRows[bone].xyz, normal), dot(boneMatRows[bone + 1].xyz, normal),
                  dot(boneMatRows[bone + 2].xyz, normal));
#endif
    vec3 worldNormal = (matWorld * vec4(normal, 0.0)).xyz;
    float normalLength = length(worldNormal);
    worldNormal = normalLength > 0.0 ? worldNormal / normalLength : vec3(0.0);
    vec3 light = ambient.rgb + mainLightColor.rgb * facing(worldNormal, mainLightDir) +
                 subLightColor.rgb * facing(worldNormal, subLightDir);
#ifdef TESS_VERTEX_COLOR
    vec4 colour = inColor;
#else
    vec4 colour = vec4(1.0);
#endif
    vColor = vec4(colour.rgb * light, colour.a) * brightness;
#ifdef TESS_TEXTURED
    vUV = inTexCoord;
#endif
#ifdef TESS_GLINT
    vGlintUV1 = (matTexture1 * vec4(inTexCoord, 0.0, 1.0)).xy;
    vGlintUV2 = (matTexture2 * vec4(inTexCoord, 0.0, 1.0)).xy;
#endif
    gl_Position = matWVP * position;
    float fogRange = max(fogParam[0].y - fogParam[0].x, 0.0001);
    vFog = clamp((gl_Position.w - fogParam[0].x) / fogRange, 0.0, 1.0) * fogParam[2].x;
}
[PS]
precision highp sampler2D;
#ifdef TESS_TEXTURED
layout(binding = 0) uniform sampler2D texSampler;
#endif
#ifdef TESS_ATLAS
uniform vec4 texAtlas;
#endif
out vec4 fragColor;

#ifdef TESS_GLINT
vec4 glintAt(vec2 uv)
{
#ifdef TESS_ATLAS
    return texture(texSampler, texAtlas.xy + fract(uv) * texAtlas.zw);
#else
    return texture(texSampler, uv);
#endif
}
#endif

void main()
{
    vec4 colour = vColor;
#if defined(TESS_GLINT_ADDED)
    // Weighted by their alpha, the glint's brightness: its bands shine, the gaps between barely.
    vec4 glint1 = glintAt(vGlintUV1);
    vec4 glint2 = glintAt(vGlintUV2);
    colour.rgb += glint1.rgb * glint1.a + glint2.rgb * glint2.a;
#elif defined(TESS_GLINT)
    colour *= glintAt(vGlintUV1) + glintAt(vGlintUV2);
#elif defined(TESS_TEXTURED)
    colour *= texture(texSampler, vUV);
#endif
#ifdef TESS_CUTOUT
    if (colour.a < 0.5)
        discard;
#endif
    fragColor = vec4(mix(colour.rgb, fogParam[1].rgb, vFog), colour.a);
}
