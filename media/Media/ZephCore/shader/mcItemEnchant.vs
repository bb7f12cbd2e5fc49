#version 310 es
#define TESS_VERTEX_COLOR
#define TESS_TEXTURED
#define TESS_GLINT
#define TESS_GLINT_ADDED
#include "headers/tess_lit.glsl"
