#version 310 es
#include "headers/ocean.glsl"
