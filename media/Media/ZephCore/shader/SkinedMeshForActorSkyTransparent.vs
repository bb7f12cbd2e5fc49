#version 310 es
#define MESH_SKINNED
#define MESH_SKY
#define MESH_TRANSPARENT
#include "headers/mesh_lit.glsl"
