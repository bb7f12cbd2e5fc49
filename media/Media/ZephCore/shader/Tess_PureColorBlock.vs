#version 310 es
#include "headers/tess_pure_color_block.glsl"
