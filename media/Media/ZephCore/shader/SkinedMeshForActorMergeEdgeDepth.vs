#version 310 es
#define MESH_SKINNED
#define MESH_MERGED
#define MESH_EDGE
#define MESH_DEPTH_ONLY
#include "headers/mesh_lit.glsl"
