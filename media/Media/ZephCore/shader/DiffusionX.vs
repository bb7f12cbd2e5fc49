#version 310 es
#define PP_DIFFUSION_X
#include "headers/post_process.glsl"
