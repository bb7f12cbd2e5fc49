#version 310 es
#define TESS_FRAME_COLOR
#define TESS_LEVEL 2
#include "headers/tess_block.glsl"
