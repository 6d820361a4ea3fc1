// The stream window: a stretch of the animation file in memory, refilled by
// the script's load cues. Every consumer takes its bytes through here, so a
// script that does not match the file runs the window dry and the playback
// ends instead of reading past it.
#include "intro/intro.h"

#include "library/files.h"

#include <cstring>

namespace intro {

FlicStream stream;

void LoadFlicStream(int file, UBYTE* buffer, ULONG n) {
    if (n > kStreamWindow) n = kStreamWindow;
    const SLONG got = buffer ? MyRead(file, buffer, n) : -1;
    stream.buffer   = buffer;
    stream.read     = buffer;
    stream.position = 0;
    stream.length   = got < 0 ? 0 : ULONG(got);
}

bool ReadFlicStream(int file, void* destination, ULONG n) {
    if (stream.length - stream.position < n) return false;
    if (n != 0) std::memcpy(destination, stream.read, n);
    stream.read += n;
    stream.position += n;
    return true;
}

} // namespace intro
