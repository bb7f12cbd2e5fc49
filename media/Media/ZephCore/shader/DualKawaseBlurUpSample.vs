#version 310 es
#define BLOOM_KAWASE_UP
#include "headers/bloom.glsl"
