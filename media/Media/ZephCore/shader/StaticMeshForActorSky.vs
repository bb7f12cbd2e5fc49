#version 310 es
#define MESH_SKY
#include "headers/mesh_lit.glsl"
