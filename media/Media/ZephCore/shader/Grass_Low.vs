#version 310 es
#include "headers/grass.glsl"
