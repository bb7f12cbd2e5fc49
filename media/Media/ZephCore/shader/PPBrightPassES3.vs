#version 310 es
#define BLOOM_BRIGHT_PASS
#define BLOOM_FLAGS
#include "headers/bloom.glsl"
