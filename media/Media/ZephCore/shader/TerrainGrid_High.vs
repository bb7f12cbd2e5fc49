#version 310 es
#define TERRAIN_LIT
#include "headers/terrain_grid.glsl"
