#pragma once
// The gizmo passes ("Tess_Gizmo"): objectColor at alpha, shaded by how the world normal faces
// lightPos (half ambient, half direct; geometry without normals, such as lines, unshaded), the
// model scaled by scale before matWorld, matView and matProj.
[VS]
#define GIZMO_VARYING out
[PS]
#define GIZMO_VARYING in
[ALL]
precision highp float;
GIZMO_VARYING float vShade;
[VS]
uniform mat4 matWorld;
uniform mat4 matView;
uniform mat4 matProj;
uniform vec3 lightPos;
uniform float scale;
in vec3 inPosition;
in vec3 inNormal;

void main()
{
    vec4 world = matWorld * vec4(inPosition * scale, 1.0);
    vec3 normal = (matWorld * vec4(inNormal, 0.0)).xyz;
    vec3 toLight = lightPos - world.xyz;
    bool lit = length(normal) > 0.0 && length(toLight) > 0.0;
    vShade = lit ? 0.5 + 0.5 * max(dot(normalize(normal), normalize(toLight)), 0.0) : 1.0;
    gl_Position = matProj * (matView * world);
}
[PS]
uniform vec3 objectColor;
uniform float alpha;
out vec4 fragColor;

void main()
{
    fragColor = vec4(objectColor * vShade, alpha);
}
