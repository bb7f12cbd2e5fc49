#version 310 es
#define TESS_VERTEX_COLOR
#include "headers/tess_lit.glsl"
