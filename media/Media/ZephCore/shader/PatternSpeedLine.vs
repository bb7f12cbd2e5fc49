#version 310 es
#define PP_SPEED_LINE
#include "headers/post_process.glsl"
