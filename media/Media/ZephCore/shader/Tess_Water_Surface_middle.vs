#version 310 es
#define TESS_WATER_SURFACE
#include "headers/tess_water.glsl"
