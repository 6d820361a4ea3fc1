// The fixed-width base types that the game's records and routines are written in.
#pragma once

#include <cstdint>

using UBYTE = std::uint8_t;
using SBYTE = std::int8_t;
using UWORD = std::uint16_t;
using SWORD = std::int16_t;
using ULONG = std::uint32_t;
using SLONG = std::int32_t;
using BOOL  = std::int32_t;

#ifndef KALV_EDITION_B
#define KALV_EDITION_B 0
#endif
#ifndef KALV_SPANISH
#define KALV_SPANISH 0
#endif
