#pragma once
[ALL]
// Fog of the lit programs: fogParam[0] holds start, end, density and minimum visibility,
// fogParam[1] the fog colour, fogParam[2] the eye position. The fog amount is the distance's
// ramp from start to end times density (NEW_FOG: 1 - exp(-density * (distance - start))),
// at most 1 - minimum visibility; the colour moves towards the fog colour by that amount.
precision highp float;
uniform vec4 fogParam[3];

float fogAmount(float distance)
{
    float beyond = max(distance - fogParam[0].x, 0.0);
#ifdef NEW_FOG
    float amount = 1.0 - exp(-fogParam[0].z * beyond);
#else
    float amount = clamp(beyond / max(fogParam[0].y - fogParam[0].x, 1e-4), 0.0, 1.0) * fogParam[0].z;
#endif
    return clamp(min(amount, 1.0 - fogParam[0].w), 0.0, 1.0);
}

float fogAmountAt(vec3 worldPosition)
{
    return fogAmount(length(worldPosition - fogParam[2].xyz));
}

vec3 fogged(vec3 colour, float amount)
{
    return mix(colour, fogParam[1].rgb, amount);
}
