#version 310 es
#define MESH_SKINNED
#define MESH_MERGED
#define MESH_EDGE
#include "headers/mesh_lit.glsl"
