#version 310 es
#define MESH_AO_UV
#define MESH_TRANSPARENT
#include "headers/mesh_lit.glsl"
