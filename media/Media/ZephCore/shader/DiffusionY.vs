#version 310 es
#define PP_DIFFUSION_Y
#include "headers/post_process.glsl"
