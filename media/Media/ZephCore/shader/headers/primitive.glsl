#pragma once
// Constraint and force gizmos ("Primitive", "PrimitiveTexture"): the shape scaled by "scale",
// placed by its world matrix and the active camera, lit by the main light as a half-Lambert
// term over the object colour; PRIMITIVE_TEXTURED multiplies the texture of unit 0 in.
[VS]
#define PRIMITIVE_VARYING out
[PS]
#define PRIMITIVE_VARYING in
[ALL]
precision highp float;
PRIMITIVE_VARYING vec3 vNormal;
PRIMITIVE_VARYING vec3 vWorldPos;
#ifdef PRIMITIVE_TEXTURED
PRIMITIVE_VARYING vec2 vUV;
#endif
[VS]
uniform mat4 matWorld;
uniform mat4 matView;
uniform mat4 matProj;
uniform float scale;
in vec3 inPosition;
in vec3 inNormal;
#ifdef PRIMITIVE_TEXTURED
in vec2 inTexCoord;
#endif

void main()
{
    vec4 world = matWorld * vec4(inPosition * scale, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(matWorld) * inNormal;
#ifdef PRIMITIVE_TEXTURED
    vUV = inTexCoord;
#endif
    gl_Position = matProj * (matView * world);
}
[PS]
precision highp sampler2D;
uniform vec3 mainLightDir;
uniform vec4 mainLightColor;
uniform vec3 viewPos;
uniform vec3 objectColor;
#ifdef PRIMITIVE_TEXTURED
uniform sampler2D texSampler;
#endif
out vec4 fragColor;

void main()
{
    vec3 normal = normalize(vNormal);
    float diffuse = dot(normal, normalize(mainLightDir)) * 0.5 + 0.5;
    // A faint rim towards the viewer keeps the silhouette readable against any background.
    float rim = 1.0 - abs(dot(normal, normalize(viewPos - vWorldPos)));
    vec3 colour = objectColor * mainLightColor.rgb * (0.35 + 0.65 * diffuse) + vec3(0.15 * rim * rim);
#ifdef PRIMITIVE_TEXTURED
    colour *= texture(texSampler, vUV).rgb;
#endif
    fragColor = vec4(colour, 1.0);
}
