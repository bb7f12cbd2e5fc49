#version 310 es
#define TESS_DEPTH_MAP
#define TESS_LEVEL 0
#include "headers/tess_block.glsl"
