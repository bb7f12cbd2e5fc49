#version 310 es
#define MESH_VOXEL_LIGHT
#define MESH_AO_UV
#include "headers/mesh_lit.glsl"
