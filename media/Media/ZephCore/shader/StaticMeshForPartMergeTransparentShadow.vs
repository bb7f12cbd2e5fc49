#version 310 es
#define MESH_WORLD_SPACE
#define MESH_DEPTH_ONLY
#include "headers/mesh_lit.glsl"
