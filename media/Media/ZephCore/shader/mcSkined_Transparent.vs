#version 310 es
#define TESS_SKINNED
#define TESS_VERTEX_COLOR
#define TESS_TEXTURED
#include "headers/tess_lit.glsl"
