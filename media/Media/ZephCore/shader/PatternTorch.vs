#version 310 es
#define PP_TORCH
#include "headers/post_process.glsl"
