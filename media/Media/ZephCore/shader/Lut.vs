#version 310 es
#define PP_LUT
#include "headers/post_process.glsl"
