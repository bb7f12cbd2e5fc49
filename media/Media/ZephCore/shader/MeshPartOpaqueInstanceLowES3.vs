#version 310 es
#define MESH_PART_INSTANCED
#define MESH_QUALITY_LOW
#include "headers/mesh_lit.glsl"
