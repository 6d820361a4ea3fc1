// Our RNC method-1 packer: LZ77 with hash chains and per-chunk Huffman tables,
// written exactly as the unpacker (library/rnc.h) reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The packed file (18-byte header and bit stream) of `data`, or an empty
// vector when the data is better kept plain: packing would not make it
// strictly shorter, or it cannot be said in the format (a leeway above 255,
// 2 GiB or more). Chunks cover about `chunk_bytes` of output each (0: the
// packer's own choice); a file of more than 255 chunks holds their count
// modulo 256, and the unpacker reads on until its output is whole.
std::vector<uint8_t> rnc_pack(const uint8_t* data, size_t size, size_t chunk_bytes = 0);
inline std::vector<uint8_t> rnc_pack(const std::vector<uint8_t>& data) {
    return rnc_pack(data.data(), data.size());
}

// The CRC-16 that the header carries (reflected polynomial A001h, start 0).
uint16_t rnc_crc16(const uint8_t* data, size_t size);
