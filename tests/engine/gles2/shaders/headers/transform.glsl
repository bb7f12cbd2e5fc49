#pragma once
uniform mat4 worldViewProj;
vec4 transformPosition(vec3 position)
{
    return worldViewProj * vec4(position, 1.0);
}
