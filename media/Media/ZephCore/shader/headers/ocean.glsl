#pragma once
// The ocean ("Ocean", "Ocean_high"). The colour runs from the shore colour to the sea colour as
// the water deepens: t = clamp(depth * depth scale / 10, 0, 1). Two samples of the normal map,
// moved by the wave clocks and the wave movement, bend the surface normal (the normal blend mixes
// them with straight up); the sky's cube map is reflected by Schlick's Fresnel term times the
// Fresnel parameter, the main light adds a highlight, foam whitens water shallower than 1, and
// the fog of the scene covers it all. The plain form is blended with alpha mix(0.5, 0.9, t); the
// high form is opaque and shows the scene texture through the water, bent by the normal, by the
// depth up to the next surface behind it.
[VS]
#define OCEAN_VARYING out
[PS]
#define OCEAN_VARYING in
[ALL]
precision highp float;
OCEAN_VARYING vec3 vWorld;
OCEAN_VARYING float vDepth;
#ifdef OCEAN_HIGH
OCEAN_VARYING vec4 vClip;
#endif
uniform vec4 u_waveScale;
uniform vec4 u_oceanParam;
[VS]
uniform mat4 u_mvp;
in vec4 inPosition;

void main()
{
    vWorld = inPosition.xyz;
    vDepth = inPosition.w;
    // The swell: a sine along x and z that the wave clocks move, damped in shallow water.
    float phase = (inPosition.x + inPosition.z) * u_oceanParam.x * 0.1 + u_waveScale.x * 6.2831853;
    float swell = sin(phase) * u_oceanParam.z * min(inPosition.w, 1.0);
    gl_Position = u_mvp * vec4(inPosition.x, inPosition.y + swell, inPosition.z, 1.0);
#ifdef OCEAN_HIGH
    vClip = gl_Position;
#endif
}
[PS]
precision highp sampler2D;
precision highp samplerCube;
out vec4 fragColor;
uniform float u_gridSize;
uniform vec2 u_waveMovement;
uniform vec4 u_WaveParam;
uniform vec3 u_ShoreColor;
uniform vec3 u_SeaColor;
uniform vec3 u_camPos;
uniform vec4 u_fogParam[2];
uniform vec3 u_fogPos;
uniform vec4 u_lightColor;
uniform vec3 u_lightDir;
layout(binding = 0) uniform sampler2D waterNormalTex;
layout(binding = 1) uniform sampler2D foamMap;
layout(binding = 2) uniform samplerCube cubeMap;
#ifdef OCEAN_HIGH
layout(binding = 3) uniform sampler2D DepthTex;
layout(binding = 4) uniform sampler2D SceneTex;
uniform vec2 u_nearfarclip;
#endif

vec3 waveNormal()
{
    vec2 uv = vWorld.xz / max(u_gridSize, 1e-4) * u_waveScale.z;
    vec3 first = texture(waterNormalTex, uv + u_waveMovement).xyz * 2.0 - 1.0;
    vec3 second = texture(waterNormalTex, uv * u_waveScale.w / max(u_waveScale.z, 1e-4) - u_waveMovement +
                                              vec2(u_waveScale.y * 0.1)).xyz * 2.0 - 1.0;
    // Tangent space is z up; the water's up is y.
    vec3 bent = normalize(vec3(first.x + second.x, first.z + second.z, first.y + second.y));
    return normalize(mix(vec3(0.0, 1.0, 0.0), bent, u_WaveParam.w));
}

float oceanFog(vec3 world)
{
    float beyond = max(length(world - u_fogPos) - u_fogParam[0].x, 0.0);
    float amount = clamp(beyond / max(u_fogParam[0].y - u_fogParam[0].x, 1e-4), 0.0, 1.0) * u_fogParam[0].z;
    return clamp(min(amount, 1.0 - u_fogParam[0].w), 0.0, 1.0);
}

#ifdef OCEAN_HIGH
float linearDepth(float stored)
{
    float ndc = stored * 2.0 - 1.0;
    float near = u_nearfarclip.x;
    float far = max(u_nearfarclip.y, near + 1e-4);
    return 2.0 * near * far / (far + near - ndc * (far - near));
}
#endif

void main()
{
    float t = clamp(vDepth * u_WaveParam.z / 10.0, 0.0, 1.0);
    vec3 water = mix(u_ShoreColor, u_SeaColor, t);
    vec3 normal = waveNormal();
    vec3 toEye = normalize(u_camPos - vWorld);
    float facing = max(dot(normal, toEye), 0.0);
    float fresnel = clamp(u_oceanParam.w * (0.02 + 0.98 * pow(1.0 - facing, 5.0)), 0.0, 1.0);
    vec3 sky = texture(cubeMap, reflect(-toEye, normal)).rgb;
    vec3 halfway = normalize(toEye - normalize(u_lightDir + vec3(0.0, 0.0, 1e-6)));
    float highlight = pow(max(dot(normal, halfway), 0.0), 64.0) * u_oceanParam.y;
    float foam = texture(foamMap, vWorld.xz * 0.25 + u_waveMovement * 0.5).r * (1.0 - clamp(vDepth, 0.0, 1.0));
#ifdef OCEAN_HIGH
    vec2 screen = vClip.xy / vClip.w * 0.5 + 0.5;
    float behind = linearDepth(texture(DepthTex, screen).r) - linearDepth(gl_FragCoord.z);
    vec3 seen = texture(SceneTex, screen + normal.xz * 0.02 * clamp(behind, 0.0, 1.0)).rgb;
    water = mix(seen, water, clamp(max(behind, 0.0) * u_WaveParam.z / 10.0, 0.0, 1.0));
#endif
    vec3 colour = mix(water, sky, fresnel) + u_lightColor.rgb * highlight + vec3(foam);
    colour = mix(colour, u_fogParam[1].rgb, oceanFog(vWorld));
#ifdef OCEAN_HIGH
    fragColor = vec4(colour, 1.0);
#else
    fragColor = vec4(colour, clamp(mix(0.5, 0.9, t) + foam, 0.0, 1.0));
#endif
}
