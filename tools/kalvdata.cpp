// kalvdata's commands. Every file named on the command line is outside input:
// a packed file is checked by unpacking it before anything is said or written.
#include "tools/kalvdata.h"

#include "kalv/rnc.h"
#include "library/rnc.h"
#include "tools/forge/forge.h"
#include "tools/rnc_pack.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One bit of a method-1 stream yields at most 32,769 / 17 bytes (the cheapest
// step), so an unpacked length beyond this bound cannot be genuine; checked
// before the output buffer is allocated.
constexpr unsigned long long kMaxExpansion = 16384;

// Carries the complete message for the user; kalvdata_main prints it and returns 1. It does not
// derive from std::exception, so it needs its own catch.
struct Failure {
    std::string message;
};

Bytes read_file(const char* path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw Failure{std::string("cannot open ") + path};
    Bytes bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The iterators stop at a read error just as they do at the end of the file, so without this
    // test a partly read file would pass as whole. An empty file is no Failure.
    if (f.bad()) throw Failure{std::string("cannot read ") + path};
    return bytes;
}

void write_file(const char* path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so the test must come after it. A failed open or
    // write leaves the stream in a failed state too, and this one test catches them all.
    f.close();
    if (!f) throw Failure{std::string("cannot write ") + path};
}

bool is_packed(const Bytes& file) {
    // The size test guards the four bytes read after it. An "RNC" file with another method byte
    // counts as plain.
    return file.size() >= 4 && std::memcmp(file.data(), "RNC", 3) == 0 && file[3] == kRncMethod1;
}

// The unpacked contents of a packed file; a damaged one is a Failure.
Bytes unpack(const char* path, const Bytes& file) {
    // Builds the Failure but does not throw it; the callers below do.
    const auto fail = [&](const char* why) {
        return Failure{std::string(path) + ": damaged packed file: " + why};
    };
    // The length field is read next, so the header must be complete first.
    if (file.size() < kRncHeaderSize) throw fail(rnc_error_text(kRncTruncated));
    const ULONG unpacked = read_long(file.data() + 4);
    // The bound is an unsigned long long, so the product is computed in that type. A file of 100
    // bytes may claim at most 1,638,400 bytes.
    if (unpacked > kMaxExpansion * file.size())
        throw fail("unpacked length too large for its data");
    Bytes out(unpacked);
    const SLONG got = UnpackM1(file.data(), out.data(), ULONG(out.size()), ULONG(file.size()));
    if (got < 0) throw fail(rnc_error_text(got));
    return out;
}

int command_pack(const char* in, const char* out) {
    const Bytes file = read_file(in);
    if (is_packed(file)) throw Failure{std::string(in) + ": already packed"};
    const Bytes packed = rnc_pack(file);
    // An empty result means rnc_pack declined, for instance because the packed file would be no
    // shorter; the input is then written unchanged, and command_unpack copies such a plain file
    // back.
    write_file(out, packed.empty() ? file : packed);
    if (packed.empty())
        std::printf("%s: kept plain, %zu bytes (packing does not make it shorter)\n", in,
                    file.size());
    else
        std::printf("%s: packed %zu -> %zu bytes\n", in, file.size(), packed.size());
    return 0;
}

int command_unpack(const char* in, const char* out) {
    const Bytes file = read_file(in);
    if (!is_packed(file)) {
        write_file(out, file);
        std::printf("%s: plain, copied %zu bytes\n", in, file.size());
        return 0;
    }
    // Unpacking finishes before the output is opened, so a damaged input leaves an existing output
    // file untouched.
    const Bytes data = unpack(in, file);
    write_file(out, data);
    std::printf("%s: unpacked %zu -> %zu bytes\n", in, file.size(), data.size());
    return 0;
}

int command_info(const char* path) {
    const Bytes file = read_file(path);
    if (!is_packed(file)) {
        std::printf("%s: plain, %zu bytes\n", path, file.size());
        return 0;
    }
    // Called for its check alone: it throws on a damaged file, and after it the header is known to
    // be complete, which the cast below needs.
    unpack(path, file);
    const RncHeader* h = reinterpret_cast<const RncHeader*>(file.data());
    std::printf("%s: packed (RNC method 1)\n"
                "  unpacked length %lu\n"
                "  packed length   %lu (+ %lu-byte header)\n"
                "  leeway          %u\n"
                "  chunks          %u\n",
                path, static_cast<unsigned long>(read_long(h->UnpackedLength)),
                static_cast<unsigned long>(read_long(h->PackedLength)),
                static_cast<unsigned long>(kRncHeaderSize), unsigned{h->Leeway},
                unsigned{h->ChunkCount});
    return 0;
}

// Returns the exit code 2, so that callers can return its result directly.
int usage() {
    std::fprintf(stderr, "usage: kalvdata forge DIR\n"
                         "       kalvdata pack IN OUT\n"
                         "       kalvdata unpack IN OUT\n"
                         "       kalvdata info FILE\n");
    return 2;
}

} // namespace

const char* rnc_error_text(SLONG result) {
    switch (result) {
    case kRncTruncated: return "data cut short";
    case kRncDestTooSmall: return "output does not fit the buffer";
    case kRncBadTable: return "bad Huffman table";
    case kRncBadCode: return "bit pattern matches no code";
    case kRncBadDistance: return "match reaches before the start";
    case kRncOverrun: return "more output than the unpacked length";
    case kRncShortOutput: return "less output than the unpacked length";
    case kRncTooLong: return "unpacked length of 2 GiB or more";
    default: return "unknown error";
    }
}

int kalvdata_main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    try {
        // The argument count must match exactly. A known command with the wrong count falls
        // through to usage() at the end, like an unknown one.
        if (command == "forge" && argc == 3) {
            ForgeContext ctx{argv[2]};
            int steps = forge_all(ctx);
            std::printf("forged %d steps into %s\n", steps, argv[2]);
            return 0;
        }
        if (command == "pack" && argc == 4) return command_pack(argv[2], argv[3]);
        if (command == "unpack" && argc == 4) return command_unpack(argv[2], argv[3]);
        if (command == "info" && argc == 3) return command_info(argv[2]);
    } catch (const Failure& f) {
        std::fprintf(stderr, "kalvdata: %s\n", f.message.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvdata: %s\n", e.what());
        return 1;
    }
    return usage();
}
