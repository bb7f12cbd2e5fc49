#version 310 es
#define MESH_XRAY
#include "headers/mesh_lit.glsl"
