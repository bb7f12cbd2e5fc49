#version 310 es
#define MESH_SKINNED
#define MESH_MERGED
#include "headers/mesh_lit.glsl"
