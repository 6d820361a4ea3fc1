// An FLC decoder reading a whole file held in memory, into the caller's buffers.
#pragma once

#include "library/flic_decode.h"

// `memory` must outlive the decoder; `colours` holds kFlicColourBytes.
inline FlicDecoder memory_flic_decoder(FlicMemory& memory, UBYTE* picture, ULONG picture_size,
                                       UBYTE* chunk, ULONG chunk_size, UBYTE* colours) {
    FlicDecoder d;
    d.read         = flic_memory_read;
    d.source       = &memory;
    d.picture      = picture;
    d.picture_size = picture_size;
    d.chunk        = chunk;
    d.chunk_size   = chunk_size;
    d.colours      = colours;
    return d;
}
