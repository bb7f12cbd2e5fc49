#version 310 es
#define MESH_PART
#define MESH_TRANSPARENT
#include "headers/mesh_lit.glsl"
