#pragma once
// The volumetric cloud composite ("Tess_VolumetricCloudBlend"): the cloud target's texel
// under this fragment (gl_FragCoord over screenSize), already premultiplied.
[VS]
uniform mat4 matWorld;
uniform mat4 matWVP;
in vec3 inPosition;

void main()
{
    gl_Position = matWVP * (matWorld * vec4(inPosition, 1.0));
}
[PS]
precision highp float;
precision highp sampler2D;
layout(binding = 0) uniform sampler2D texSampler;
uniform vec2 screenSize;
out vec4 fragColor;

void main()
{
    fragColor = texture(texSampler, gl_FragCoord.xy / max(screenSize, vec2(1.0)));
}
