#version 310 es
#define TESS_DEPTH_MAP
#define TESS_LEVEL 1
#include "headers/tess_block.glsl"
