#pragma once
[ALL]
// Light of the lit programs.
// sceneLight: the scene entries: the hemispherical ambient light (equator to sky colour by the
// normal's height) on the albedo, plus the directional light (times 1 - shadow), four point
// lights and one spot light, each a diffuse term on the albedo less its metalness and a Blinn
// (blinn 1) or Phong highlight whose sharpness falls from 256 to 4 with the roughness, tinted
// from 0.04 towards the albedo by the metalness; point and spot lights fall off by
// 1 / (constant + linear d + quadratic d^2), the spot light by its cone from outerCutOff to cutOff.
// toneMapped: with hdr 1, c / (c + 1) (reinhard 1) or 1 - exp(-c * exposure); then raised to
// 1 / gamma.
// LIGHTING_UI_LIGHTS, uiLight: ambient + mainLightColor and subLightColor each times the facing
// of the normal towards -mainLightDir and -subLightDir.
precision highp float;
precision highp int;
#ifdef LIGHTING_SCENE_ENTRIES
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

uniform AmbientLight ambientLight;
uniform DirLight dirLight;
uniform PointLight pointLights[4];
uniform SpotLight spotLights[1];
uniform int blinn;
uniform int hdr;
uniform int reinhard;
uniform float exposure;
uniform float gamma;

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

vec3 ambientOf(vec3 normal, vec3 albedo)
{
    return mix(ambientLight.equatorColor, ambientLight.skyColor, normal.y * 0.5 + 0.5) * ambientLight.intensity *
           albedo;
}

// The direct light of every scene light but the ambient one.
vec3 directLight(vec3 position, vec3 normal, vec3 toEye, vec3 albedo, float roughness, float metalness,
                 float shadow)
{
    vec3 colour = reflected(normalize(-dirLight.direction), normal, toEye, albedo, roughness, metalness) *
                  dirLight.color * dirLight.intensity * (1.0 - shadow);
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
    return colour;
}

vec3 sceneLight(vec3 position, vec3 normal, vec3 toEye, vec3 albedo, float roughness, float metalness,
                float shadow)
{
    return ambientOf(normal, albedo) + directLight(position, normal, toEye, albedo, roughness, metalness, shadow);
}

vec3 toneMapped(vec3 colour)
{
    if (hdr == 1)
        colour = reinhard == 1 ? colour / (colour + 1.0) : 1.0 - exp(-colour * exposure);
    return pow(max(colour, vec3(0.0)), vec3(1.0 / max(gamma, 1e-4)));
}
#endif

#ifdef LIGHTING_UI_LIGHTS
uniform vec3 mainLightDir;
uniform vec4 mainLightColor;
uniform vec3 subLightDir;
uniform vec4 subLightColor;
uniform vec4 ambient;

vec3 uiLight(vec3 normal, float mainShare)
{
    return ambient.rgb + mainLightColor.rgb * max(dot(normal, -mainLightDir), 0.0) * mainShare +
           subLightColor.rgb * max(dot(normal, -subLightDir), 0.0);
}
#endif
