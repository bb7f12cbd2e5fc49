#pragma once
[ALL]
// "DeferredLighting": the lit scene colour of the G-buffer in one full-screen draw. Unit 0 holds the
// normal (times 0.5 plus 0.5) and the roughness, unit 1 the albedo and the metalness, unit 2 the depth,
// from which inverseVPMatrix gives the world position. The colour is the hemispherical ambient light
// (equator to sky by the normal's height) on the albedo, times the occlusion of unit 4 while
// ssaoIntensity is above 0, plus the directional light, four point lights and one spot light, each a
// diffuse term on the albedo less its metalness and a Blinn (blinn 1) or Phong highlight whose
// sharpness falls with the roughness, tinted by the albedo as the metalness rises; the directional
// light is darkened by shadowIntensity where the shadow map of unit 3 (through lightSpaceMatrix[0])
// holds a nearer depth while useShadow is 1. Linear fog from fogParam[0].x to fogParam[0].y, at most
// fogParam[0].z, blends towards fogParam[1]; hdr 1 then maps the colour by c / (c + 1) (reinhard 1)
// or 1 - exp(-c * exposure), and gamma raises it to 1 / gamma. Pixels at depth 1 keep the albedo.
#include "headers/screen_quad.glsl"
[PS]
layout(binding = 0) uniform sampler2D texGNormalRough;
layout(binding = 1) uniform sampler2D texGAlbedoMetal;
layout(binding = 2) uniform sampler2D texGDepth;
layout(binding = 3) uniform sampler2D texSampler_depthmap;
layout(binding = 4) uniform sampler2D texSSAO;

struct AmbientLight
{
    vec3 equatorColor;
    vec3 skyColor;
    float intensity;
};
struct DirLight
{
    vec3 direction;
    vec3 color;
    float intensity;
};
struct PointLight
{
    vec3 position;
    vec3 color;
    float intensity;
    float constant;
    float linear;
    float quadratic;
};
struct SpotLight
{
    vec3 position;
    vec3 direction;
    vec3 color;
    float intensity;
    float constant;
    float linear;
    float quadratic;
    float cutOff;
    float outerCutOff;
};

uniform mat4 inverseVPMatrix;
uniform vec3 viewPos;
uniform AmbientLight ambientLight;
uniform DirLight dirLight;
uniform PointLight pointLights[4];
uniform SpotLight spotLights[1];
uniform int blinn;
uniform int hdr;
uniform int reinhard;
uniform float exposure;
uniform float gamma;
uniform float useShadow;
uniform mat4 lightSpaceMatrix[4];
uniform float imageSize;
uniform float shadowIntensity;
uniform vec4 fogParam[3];
uniform float ssaoIntensity;

// The diffuse and highlight of one light of unit radiance arriving along toLight.
vec3 reflected(vec3 toLight, vec3 normal, vec3 toEye, vec3 albedo, float roughness, float metalness)
{
    float lambert = max(dot(normal, toLight), 0.0);
    if (lambert <= 0.0)
        return vec3(0.0);
    float sharpness = mix(256.0, 4.0, roughness);
    float highlight = blinn == 1 ? pow(max(dot(normal, normalize(toLight + toEye)), 0.0), sharpness)
                                 : pow(max(dot(reflect(-toLight, normal), toEye), 0.0), sharpness * 0.25);
    vec3 tint = mix(vec3(0.04), albedo, metalness);
    return albedo * (1.0 - metalness) * lambert + tint * highlight;
}

float attenuation(float constant, float linear, float quadratic, float distance)
{
    return 1.0 / max(constant + linear * distance + quadratic * distance * distance, 1e-4);
}

float shadowed(vec3 position)
{
    if (useShadow < 0.5)
        return 0.0;
    vec4 light = lightSpaceMatrix[0] * vec4(position, 1.0);
    vec3 coord = light.xyz / light.w * 0.5 + 0.5;
    if (any(lessThan(coord.xy, vec2(0.0))) || any(greaterThan(coord.xy, vec2(1.0))))
        return 0.0;
    float bias = 1.0 / max(imageSize, 1.0);
    return texture(texSampler_depthmap, coord.xy).r + bias < coord.z ? 1.0 : 0.0;
}

void main()
{
    vec4 normalRough = texture(texGNormalRough, vUV);
    vec4 albedoMetal = texture(texGAlbedoMetal, vUV);
    float depth = texture(texGDepth, vUV).r;
    if (depth >= 1.0)
    {
        fragColor = vec4(albedoMetal.rgb, 1.0);
        return;
    }
    vec4 world = inverseVPMatrix * vec4(vUV * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 position = world.xyz / world.w;
    vec3 normal = normalize(normalRough.xyz * 2.0 - 1.0);
    vec3 toEye = normalize(viewPos - position);
    vec3 albedo = albedoMetal.rgb;
    float roughness = normalRough.a;
    float metalness = albedoMetal.a;

    float occlusion = ssaoIntensity > 0.0 ? mix(1.0, texture(texSSAO, vUV).r, min(ssaoIntensity, 1.0)) : 1.0;
    vec3 sky = mix(ambientLight.equatorColor, ambientLight.skyColor, normal.y * 0.5 + 0.5);
    vec3 colour = sky * ambientLight.intensity * albedo * occlusion;

    float lit = 1.0 - shadowed(position) * shadowIntensity;
    colour += reflected(normalize(-dirLight.direction), normal, toEye, albedo, roughness, metalness) *
              dirLight.color * dirLight.intensity * lit;
    for (int i = 0; i < 4; ++i)
    {
        vec3 toLight = pointLights[i].position - position;
        float distance = length(toLight);
        if (pointLights[i].intensity <= 0.0 || distance <= 0.0)
            continue;
        colour += reflected(toLight / distance, normal, toEye, albedo, roughness, metalness) * pointLights[i].color *
                  pointLights[i].intensity *
                  attenuation(pointLights[i].constant, pointLights[i].linear, pointLights[i].quadratic, distance);
    }
    vec3 toSpot = spotLights[0].position - position;
    float spotDistance = length(toSpot);
    if (spotLights[0].intensity > 0.0 && spotDistance > 0.0)
    {
        vec3 toLight = toSpot / spotDistance;
        float theta = dot(toLight, normalize(-spotLights[0].direction));
        float cone = clamp((theta - spotLights[0].outerCutOff) /
                               max(spotLights[0].cutOff - spotLights[0].outerCutOff, 1e-4), 0.0, 1.0);
        colour += reflected(toLight, normal, toEye, albedo, roughness, metalness) * spotLights[0].color *
                  spotLights[0].intensity * cone *
                  attenuation(spotLights[0].constant, spotLights[0].linear, spotLights[0].quadratic, spotDistance);
    }

    float fogSpan = max(fogParam[0].y - fogParam[0].x, 1e-4);
    float fog = clamp((length(viewPos - position) - fogParam[0].x) / fogSpan, 0.0, 1.0) * fogParam[0].z;
    colour = mix(colour, fogParam[1].rgb, fog);
    if (hdr == 1)
        colour = reinhard == 1 ? colour / (colour + 1.0) : 1.0 - exp(-colour * exposure);
    colour = pow(max(colour, vec3(0.0)), vec3(1.0 / max(gamma, 1e-4)));
    fragColor = vec4(colour, 1.0);
}
