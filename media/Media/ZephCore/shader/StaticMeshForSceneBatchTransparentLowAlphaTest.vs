#version 310 es
#define MESH_WORLD_SPACE
#define MESH_QUALITY_LOW
#define MESH_TRANSPARENT
#define MESH_ALPHA_TEST
#include "headers/mesh_lit.glsl"
