#version 300 es
// The hardware-skinning probe: the program manager compiles it once, and when the device
// refuses it skinned entities blend their vertices on the CPU. Three rows a palette entry, at
// most 70 entries, three influences whose weights are used as they stand.
uniform vec4 boneMatRows[210];
uniform mat4 matWVP;
in vec3 inPosition;
in vec4 inBlendIndices;
in vec3 inBlendWeights;

vec3 skinned(vec4 position)
{
    ivec3 rows = 3 * clamp(ivec3(inBlendIndices.xyz + 0.5), 0, 69);
    vec3 sum = vec3(0.0);
    for (int k = 0; k < 3; ++k)
    {
        int row = rows[k];
        sum += inBlendWeights[k] *
               vec3(dot(boneMatRows[row], position), dot(boneMatRows[row + 1], position),
                    dot(boneMatRows[row + 2], position));
    }
    return sum;
}

void main()
{
    gl_Position = vec4(skinned(vec4(inPosition, 1.0)), 1.0) * matWVP;
}
