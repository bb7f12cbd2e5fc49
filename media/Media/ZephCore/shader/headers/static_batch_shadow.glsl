#pragma once
[ALL]
// The merged static batches drawn into the shadow map: the batch vertex placed by matModel and
// the light's view-projection matViewProj, nothing shaded.
precision highp float;
[VS]
in vec3 inPosition;
uniform mat4 matModel;
uniform mat4 matViewProj;

void main()
{
    gl_Position = matViewProj * (matModel * vec4(inPosition, 1.0));
}
[PS]
out vec4 fragColor;

void main()
{
    fragColor = vec4(gl_FragCoord.z, 0.0, 0.0, 1.0);
}
