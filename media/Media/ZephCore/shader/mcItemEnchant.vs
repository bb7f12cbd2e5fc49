#version 310 es
#define TESS_TEXTURED
#define TESS_GLINT
#include "headers/tess_lit.glsl"
