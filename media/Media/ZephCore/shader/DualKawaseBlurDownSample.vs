#version 310 es
#define BLOOM_KAWASE_DOWN
#include "headers/bloom.glsl"
