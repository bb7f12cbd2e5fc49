#version 310 es
#define VOXEL_SHADOW
#include "headers/voxel_terrain.glsl"
