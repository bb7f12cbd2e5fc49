#version 310 es
#define TESS_SKINNED
#define TESS_VERTEX_COLOR
#define TESS_TEXTURED
#define TESS_GLINT
#define TESS_ATLAS
#include "headers/tess_lit.glsl"
