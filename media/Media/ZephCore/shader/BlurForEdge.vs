#version 310 es
#define PP_EDGE_BLUR
#include "headers/post_process.glsl"
