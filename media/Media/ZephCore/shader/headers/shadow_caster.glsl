#pragma once
// Shadow casters drawn into a depth map: each vertex placed in the light's clip space, nothing
// shaded. Plain: matWVP (the caster's world times the light's view-projection) moves it.
// SHADOW_SKINNED: first moved by the three rows of its bone (boneMatRows, 70 bones: skinned meshes
// split their sub-meshes there). SHADOW_MERGE: one of up to 20 merged instances, whose world
// matrix mergeWorldProj[instance] is picked by the third texture coordinate, then matVP (the
// light's view-projection).
[ALL]
precision highp float;
[VS]
in vec3 inPosition;
#ifdef SHADOW_SKINNED
uniform vec4 boneMatRows[210];
in float inBlendIndices;
#endif
#ifdef SHADOW_MERGE
uniform mat4 mergeWorldProj[20];
uniform mat4 matVP;
in vec3 inTexCoord;
#else
uniform mat4 matWVP;
#endif

void main()
{
    vec4 position = vec4(inPosition, 1.0);
#ifdef SHADOW_SKINNED
    int bone = 3 * int(inBlendIndices + 0.5);
    position = vec4(dot(boneMatRows[bone], position), dot(boneMatRows[bone + 1], position),
                    dot(boneMatRows[bone + 2], position), 1.0);
#endif
#ifdef SHADOW_MERGE
    gl_Position = matVP * (mergeWorldProj[int(inTexCoord.z + 0.5)] * position);
#else
    gl_Position = matWVP * position;
#endif
}
[PS]
out vec4 fragColor;

void main()
{
    fragColor = vec4(gl_FragCoord.z, 0.0, 0.0, 1.0);
}
