#version 310 es
#define MESH_SKINNED
#define MESH_ES3_LIGHTING
#define MESH_DEFERRED
#include "headers/mesh_lit.glsl"
