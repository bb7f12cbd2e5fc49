#version 310 es
#include "headers/terrain_grid.glsl"
