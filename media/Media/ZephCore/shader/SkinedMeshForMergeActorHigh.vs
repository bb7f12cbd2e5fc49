#version 310 es
#define MESH_SKINNED
#define MESH_VOXEL_LIGHT
#define MESH_MERGED
#include "headers/mesh_lit.glsl"
