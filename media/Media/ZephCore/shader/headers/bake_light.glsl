#pragma once
[ALL]
// "BakeLight": the light a mesh receives, drawn into its area of a light-map page. Each vertex lands
// at its second texture coordinate times bakeScale plus bakeOffset (page units, 0 to 1) and carries
// its world position and normal (matWorld). A texel is lit by the directional light towards -lightDir
// (white, shadowed where the depth of unit 1 through lightSpaceMatrix lies nearer the light, 3 x 3
// taps of depthTextureSize texels), four point lights and one spot light (colour times intensity,
// attenuated by constant, linear and quadratic, the spot faded from cutOff to outerCutOff), each by
// the cosine of its angle to the normal, on the share 1 - material.metalness. Alpha is 1. The
// light records and their fall-off are those of lighting.glsl.
#define LIGHTING_SCENE_ENTRIES
#include "headers/lighting.glsl"
[VS]
#define BAKE_VARYING out
[PS]
#define BAKE_VARYING in
[ALL]
precision highp float;
BAKE_VARYING vec3 vWorld;
BAKE_VARYING vec3 vNormal;
[VS]
in vec3 inPosition;
in vec3 inNormal;
in vec2 inTexCoord1;
uniform mat4 matWorld;
uniform vec2 bakeScale;
uniform vec2 bakeOffset;

void main()
{
    vWorld = (matWorld * vec4(inPosition, 1.0)).xyz;
    vNormal = mat3(matWorld) * inNormal;
    gl_Position = vec4((inTexCoord1 * bakeScale + bakeOffset) * 2.0 - 1.0, 0.0, 1.0);
}
[PS]
precision highp sampler2D;
struct BakeMaterial
{
    float roughness;
    float metalness;
};
layout(binding = 1) uniform sampler2D depthTexture;
uniform float depthTextureSize;
uniform vec3 lightDir;
uniform mat4 lightSpaceMatrix;
uniform BakeMaterial material;
out vec4 fragColor;

float lit(vec3 position, vec3 normal)
{
    vec4 light = lightSpaceMatrix * vec4(position, 1.0);
    vec3 coordinates = light.xyz / light.w * 0.5 + 0.5;
    if (coordinates.z > 1.0)
        return 1.0;
    float texel = 1.0 / max(depthTextureSize, 1.0);
    float bias = max(0.005 * (1.0 - dot(normal, -lightDir)), 0.0005);
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
    {
        for (int x = -1; x <= 1; ++x)
        {
            float closest = texture(depthTexture, coordinates.xy + vec2(float(x), float(y)) * texel).r;
            sum += coordinates.z - bias > closest ? 0.0 : 1.0;
        }
    }
    return sum / 9.0;
}

void main()
{
    vec3 normal = normalize(vNormal);
    vec3 light = vec3(max(dot(normal, -lightDir), 0.0) * lit(vWorld, normal));
    for (int i = 0; i < 4; ++i)
    {
        vec3 toLight = pointLights[i].position - vWorld;
        float distance = length(toLight);
        light += pointLights[i].color * pointLights[i].intensity * max(dot(normal, toLight / max(distance, 1e-4)), 0.0) *
                 attenuation(pointLights[i].constant, pointLights[i].linear, pointLights[i].quadratic, distance);
    }
    vec3 toSpot = spotLights[0].position - vWorld;
    float spotDistance = length(toSpot);
    vec3 spotDir = toSpot / max(spotDistance, 1e-4);
    float theta = dot(spotDir, normalize(-spotLights[0].direction));
    float cone = clamp((theta - spotLights[0].outerCutOff) / max(spotLights[0].cutOff - spotLights[0].outerCutOff, 1e-4),
                       0.0, 1.0);
    light += spotLights[0].color * spotLights[0].intensity * max(dot(normal, spotDir), 0.0) * cone *
             attenuation(spotLights[0].constant, spotLights[0].linear, spotLights[0].quadratic, spotDistance);
    fragColor = vec4(light * (1.0 - material.metalness), 1.0);
}
