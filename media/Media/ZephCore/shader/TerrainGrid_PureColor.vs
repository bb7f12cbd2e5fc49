#version 310 es
#define TERRAIN_PURE_COLOR
#include "headers/terrain_grid.glsl"
