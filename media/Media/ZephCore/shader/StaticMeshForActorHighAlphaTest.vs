#version 310 es
#define MESH_VOXEL_LIGHT
#define MESH_ALPHA_TEST
#include "headers/mesh_lit.glsl"
