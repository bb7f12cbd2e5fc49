#version 310 es
#define MESH_SKINNED
#include "headers/mesh_lit.glsl"
