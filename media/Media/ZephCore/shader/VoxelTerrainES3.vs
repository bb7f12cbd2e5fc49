#version 310 es
#define VOXEL_ES3
#include "headers/voxel_terrain.glsl"
