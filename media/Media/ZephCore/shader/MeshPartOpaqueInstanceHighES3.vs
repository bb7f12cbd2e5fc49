#version 310 es
#define MESH_PART_INSTANCED
#define MESH_ES3_LIGHTING
#include "headers/mesh_lit.glsl"
