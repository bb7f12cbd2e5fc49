#version 310 es
#define MESH_PART
#include "headers/mesh_lit.glsl"
