#version 310 es
#define MESH_SKINNED
#define MESH_VOXEL_LIGHT
#define MESH_AO_UV
#define MESH_TRANSPARENT
#include "headers/mesh_lit.glsl"
