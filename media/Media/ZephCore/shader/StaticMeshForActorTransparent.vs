#version 310 es
#define MESH_VOXEL_LIGHT
#define MESH_TRANSPARENT
#include "headers/mesh_lit.glsl"
