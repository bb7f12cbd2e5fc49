#version 310 es
#define MESH_PART
#define MESH_TRANSPARENT
#define MESH_WORLD_SPACE
#define MESH_ES3_LIGHTING
#include "headers/mesh_lit.glsl"
