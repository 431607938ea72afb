// Fixed-width types shared by the platform layer and everything above it.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int8_t s8;
typedef int16_t s16;
typedef int32_t s32;
typedef int64_t s64;
typedef float f32;
typedef double f64;

// The console libraries' truth values: 0 is false, anything else true.
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
