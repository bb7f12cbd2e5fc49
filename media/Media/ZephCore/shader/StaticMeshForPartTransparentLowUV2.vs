#version 310 es
#define MESH_PART
#define MESH_TRANSPARENT
#define MESH_QUALITY_LOW
#define MESH_UV2
#include "headers/mesh_lit.glsl"
