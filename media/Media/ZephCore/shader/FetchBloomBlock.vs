#version 310 es
#define BLOOM_FETCH_BLOCK
#include "headers/bloom.glsl"
