// Loading one file into a buffer that the caller owns (the mission-state image,
// save games), unpacking it there when it is packed.
#include "library/files.h"
#include "library/files_detail.h"

#include <cstdio>

// A file is measured before a byte of it reaches the caller's buffer, and the result is its
// unpacked length or a negative-style error code from the kFile set.
SLONG LoadFileAt(const char* name, void* dest, ULONG dest_size) {
    const int handle = MyOpen(name, kOpenRead);
    if (handle < 0) return kFileNotFound;
    FileShape shape{};
    if (!read_file_shape(handle, &shape)) {
        MyClose(handle);
        return kFileNotFound;
    }
    // Packed data is read as stored and then expanded in the same buffer, so both lengths must
    // fit.
    const ULONG image = shape.packed ? shape.file_length : shape.data_length;
    if (image > dest_size || shape.data_length > dest_size) {
        MyClose(handle);
        return kFileTooLarge;
    }
    auto* block     = static_cast<UBYTE*>(dest);
    const SLONG got = MyRead(handle, block, image);
    MyClose(handle);
    // A short plain file returns the count actually read, with the rest of the buffer untouched.
    if (!shape.packed) return got < 0 ? 0 : got;
    // A short read skips unpacking altogether and counts as damage.
    const SLONG unpacked = got == static_cast<SLONG>(image)
                               ? unpack_in_place(block, image, dest_size)
                               : kUnpackDamaged;
    if (unpacked == kUnpackNoRoom) return kFileTooLarge;
    if (unpacked != static_cast<SLONG>(shape.data_length)) {
        std::printf("ERROR decompressing %s\n", name);
        return kFileDamaged;
    }
    return unpacked;
}
