// The intro's frame player: the library's FLC player built on the stream
// window, with the frame script beside it. Sizes come from the file, so each is
// checked where it is used: a header under 12 bytes, a picture larger than the
// work screen, a colour sub-chunk over the colour buffer or past colour 256, or
// a sub-chunk that would write outside the picture ends the playback as a dry
// stream does.
#include "intro/intro.h"

#include "library/files.h"
#include "library/flic.h"
#include "library/flic_decode.h"
#include "library/screen.h"

#include "host/dos.h"
#include "host/video.h"

#include <cstring>

namespace intro {

UWORD FlicFrame     = 0;
UWORD flic_width    = 0;
UWORD flic_height   = 0;
UBYTE* work_screen  = nullptr;
UBYTE* chunk_buffer = nullptr;
int flic_file       = -1;

namespace {

constexpr ULONG kHeaderMin = kFlicChunkHead + 6; // frames, width and height

UWORD frames_left    = 0;
bool colours_changed = false;
ULONG colours_used   = 0;

UWORD le16(const UBYTE* p) {
    return UWORD(p[0] | p[1] << 8);
}

// Reads the next chunk head; the low 16 bits of its size and its type.
bool read_head(ULONG& size, UWORD& type) {
    UBYTE head[kFlicChunkHead];
    if (!ReadFlicStream(flic_file, head, kFlicChunkHead)) return false;
    size = le16(head);
    type = le16(head + 4);
    return true;
}

bool read_header(ULONG size) {
    if (size < kHeaderMin) return false;
    if (!ReadFlicStream(flic_file, chunk_buffer, size - kFlicChunkHead)) return false;
    frames_left = le16(chunk_buffer);
    flic_width  = le16(chunk_buffer + 2);
    flic_height = le16(chunk_buffer + 4);
    return ULONG(flic_width) * flic_height <= kWorkScreen;
}

bool decode_sub_chunk(ULONG size, UWORD type) {
    if (size < kFlicChunkHead) return false; // asks for more than any stream holds
    const ULONG n = size - kFlicChunkHead;
    if (type == kFlicWordDelta) return DecodeFlicDelta(n);
    if (!ReadFlicStream(flic_file, chunk_buffer, n)) return false;
    switch (type) {
    case kFlicByteRun: return flic_byte_run(chunk_buffer, n, work_screen, flic_width, flic_height);
    case kFlicColours:
        if (n > kFlicColourBytes || !flic_colours_valid(chunk_buffer, n)) return false;
        std::memcpy(FlicColourBuffer, chunk_buffer, n);
        colours_used    = n;
        colours_changed = true;
        return true;
    default: return true; // read and dropped
    }
}

bool decode_frame() {
    UBYTE head[kFlicFrameHead];
    if (!ReadFlicStream(flic_file, head, kFlicFrameHead)) return false;
    const UWORD count = le16(head);
    for (ULONG i = 0; i < count; i++) {
        ULONG size = 0;
        UWORD type = 0;
        if (!read_head(size, type) || !decode_sub_chunk(size, type)) return false;
    }
    return true;
}

// The next frame's head, taking a header chunk on the way.
bool next_frame() {
    for (;;) {
        ULONG size = 0;
        UWORD type = 0;
        if (!read_head(size, type)) return false;
        if (type == kFlicFrameType) return true;
        if (type != kFlicHeaderType || !read_header(size)) return false;
    }
}

} // namespace

bool DecodeFlicDelta(ULONG size) {
    if (stream.length - stream.position < size) return false;
    const UBYTE* data = stream.read;
    stream.read += size;
    stream.position += size;
    return flic_word_delta(data, size, work_screen, flic_width, flic_height);
}

void PlayFlic(bool abortable, bool set_palette, const ScriptCue* script) {
    cue_position = 0;
    flic_file    = FlicFileName ? MyOpen(FlicFileName, kOpenRead) : -1;
    if (flic_file < 0) return;
    stream          = FlicStream{};
    flic_width      = 0;
    flic_height     = 0;
    frames_left     = 0;
    colours_changed = false;
    FlicFrame       = 0;
    RunFlicCues(script);
    StartFlicClock();
    for (;;) {
        if (!next_frame()) break;
        frames_left--;
        FlicFrame++;
        RunFlicCues(script);
        if (!decode_frame()) break;
        if (FlicFrameDelay != 0) {
            if (colours_changed && set_palette) LoadFlicColours(FlicColourBuffer, colours_used);
            colours_changed = false;
            SwapScreensMCGA();
        }
        WaitFlicFrame();
        if (frames_left == 0) break;
        bios_set_refresh(true);
        if (abortable && key_pressed) break;
    }
    MyClose(flic_file);
    flic_file = -1;
}

} // namespace intro
