#version 310 es
#define SKY_VERTEX_COLOUR
#include "headers/tess_sky.glsl"
