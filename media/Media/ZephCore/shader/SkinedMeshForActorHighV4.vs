#version 310 es
#define MESH_SKINNED
#define MESH_VOXEL_LIGHT
#define MESH_V4
#define MESH_ES3_LIGHTING
#include "headers/mesh_lit.glsl"
