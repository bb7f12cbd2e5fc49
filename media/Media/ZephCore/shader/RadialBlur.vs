#version 310 es
#define PP_RADIAL_BLUR
#include "headers/post_process.glsl"
