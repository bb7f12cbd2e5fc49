#version 310 es
#define COLOURED_TINT
#include "headers/tess_colored.glsl"
