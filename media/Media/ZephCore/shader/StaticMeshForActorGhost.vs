#version 310 es
#define MESH_GHOST
#include "headers/mesh_lit.glsl"
