#version 310 es
#define MESH_VOXEL_LIGHT
#include "headers/mesh_lit.glsl"
