#version 310 es
#define MESH_VOXEL_LIGHT
#define MESH_MERGED
#define MESH_MERGED_STATIC
#define MESH_QUALITY_LOW
#include "headers/mesh_lit.glsl"
