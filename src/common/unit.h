// The sources are compiled six times. CMake tells each unit its QUADREL_BUILD (SSE3, SSE41 or
// AVX10) and whether it is QUADREL_TRANSPOSED (0 or 1).
#pragma once

#include <quadrel/quadrel.h>

#define QUADREL_PASTE(a, b) a##b
#define QUADREL_JOIN(a, b) QUADREL_PASTE(a, b)
#define QUADREL_QUOTE(tokens) #tokens
#define QUADREL_STRING(tokens) QUADREL_QUOTE(tokens)

// QUADREL_UNIT is the namespace of a unit's code, so that the linker never takes one build's copy
// of an inline function for another's. QUADREL_SUFFIX ends the names of its entry points.
#if QUADREL_TRANSPOSED
#define QUADREL_UNIT QUADREL_JOIN(transposed_, QUADREL_BUILD)
#define QUADREL_SUFFIX "_transposed_quadrel_" QUADREL_STRING(QUADREL_BUILD)
#else
#define QUADREL_UNIT QUADREL_JOIN(interleaved_, QUADREL_BUILD)
#define QUADREL_SUFFIX "_quadrel_" QUADREL_STRING(QUADREL_BUILD)
#endif
