#version 310 es
#include "headers/voxel_terrain.glsl"
