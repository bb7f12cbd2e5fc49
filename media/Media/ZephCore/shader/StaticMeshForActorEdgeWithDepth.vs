#version 310 es
#define MESH_EDGE
#include "headers/mesh_lit.glsl"
