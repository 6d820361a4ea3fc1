// Telling the length of a data file's contents: a packed file names its
// unpacked length in its header, a plain file is as long as it is.
#include "library/files.h"
#include "library/files_detail.h"

#include "host/dos.h"

#include <cstdio>

namespace {

constexpr ULONG kShapeProbe = 20; // enough for the 18-byte header

ULONG big_endian_32(const UBYTE* p) {
    return (ULONG{p[0]} << 24) | (ULONG{p[1]} << 16) | (ULONG{p[2]} << 8) | ULONG{p[3]};
}

} // namespace

bool read_file_shape(int handle, FileShape* shape) {
    const SLONG length = dos_filelength(handle);
    if (length < 0 || dos_seek(handle, 0, kSeekSet) < 0) return false;
    UBYTE head[kShapeProbe] = {};
    const SLONG got         = dos_read(handle, head, kShapeProbe);
    if (got < 0 || dos_seek(handle, 0, kSeekSet) < 0) return false;
    shape->file_length = static_cast<ULONG>(length);
    shape->packed = got >= 8 && head[0] == 'R' && head[1] == 'N' && head[2] == 'C' && head[3] == 1;
    shape->data_length = shape->packed ? big_endian_32(head + 4) : shape->file_length;
    return true;
}

SLONG RncFileLength(const char* name) {
    const int handle = MyOpen(name, kOpenRead);
    if (handle < 0) {
        std::printf("ERROR opening %s\n", name);
        return -1;
    }
    FileShape shape{};
    const bool known = read_file_shape(handle, &shape);
    MyClose(handle);
    if (!known) return -1;
    if (shape.data_length > 0x7FFFFFFFu) return -2;
    return static_cast<SLONG>(shape.data_length);
}
