#version 310 es
#define MESH_ALPHA_TEST
#include "headers/mesh_lit.glsl"
