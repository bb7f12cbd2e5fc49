#version 310 es
#define MESH_WORLD_SPACE
#define MESH_TRANSPARENT
#define MESH_ALPHA_TEST
#define MESH_SUB_MESH
#define MESH_PART_ALPHA
#define MESH_ES3_LIGHTING
#include "headers/mesh_lit.glsl"
