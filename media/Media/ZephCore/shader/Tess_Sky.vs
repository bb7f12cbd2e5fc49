#version 310 es
#define SKY_FOG
#include "headers/tess_sky.glsl"
