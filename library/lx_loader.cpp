// The LX module loader for the sound drivers, and the whole-file readers.
#include "library/lx_loader.h"

#include "library/files.h"

#include "host/dos.h"
#include "host/dpmi.h"

#include <cstring>
#include <vector>

namespace {

// A module is turned into a runnable image in stages: Reader gives bounded access to a file or to
// memory, measure decodes the header and object table and works out the size, place_objects copies
// the pages, and apply_fixups writes the final addresses. The stages share the object list, whose
// offsets are filled in during placing, and the page list that placing builds for the fix-ups. The
// entry points each open their own Reader and close it on success and failure alike. FileSize and
// LoadWholeFile stand apart and read plain files directly.
constexpr ULONG kFail           = 0xFFFFFFFFu;
constexpr ULONG kHeaderPointer  = 0x3C;
// Read as one block; the highest field decoded from it starts at 0x80.
constexpr ULONG kHeaderBytes    = 172;
constexpr ULONG kObjectBytes    = 24;
constexpr ULONG kPageEntryBytes = 8;
// Source byte, target byte, 16-bit page offset, 8-bit object number, 16-bit target offset: 1 + 1 +
// 2 + 1 + 2.
constexpr ULONG kFixupBytes     = 7;
// Far more than any driver needs, and small enough that sizes stay in 32 bits.
constexpr uint64_t kMaxImage = 1u << 20;
constexpr ULONG kMaxObjects  = 64;
constexpr ULONG kMaxPages    = 4096;

constexpr ULONG kObjReadable = 0x01, kObjWritable = 0x02;
// Fix-up bits outside the supported form.
constexpr UBYTE kSrcTypeMask = 0x07, kSrcList = 0x20;
constexpr UBYTE kTgtKindMask = 0x03, kTgtAdditive = 0x04, kTgtOffset32 = 0x10, kTgtObject16 = 0x40;

ULONG le32(const UBYTE* p) {
    return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
}
UWORD le16(const UBYTE* p) {
    return UWORD(p[0] | p[1] << 8);
}

// A module being read: bytes in memory, or an open file.
struct Reader {
    LxSource source;
    ULONG flags;
    // Stays -1 for a module in memory, which makes close do nothing.
    int handle = -1;
    ULONG size = 0;

    // When the length cannot be measured this returns false with the handle still open, so callers
    // must call close even after a failed open.
    bool open() {
        if (flags & kLxFromMemory) {
            size = source.source ? source.size : 0;
            return source.source != nullptr;
        }
        handle = dos_open(static_cast<const char*>(source.source), kOpenRead);
        if (handle < 0) return false;
        SLONG length = dos_filelength(handle);
        size         = length < 0 ? 0 : ULONG(length);
        return length >= 0;
    }
    void close() {
        if (handle >= 0) dos_close(handle);
        handle = -1;
    }
    // All `count` bytes at `position`, or false.
    bool read(uint64_t position, void* buffer, ULONG count) const {
        // The subtraction comes after the first test and so cannot wrap. With size 100, position
        // 96 and count 8, only 4 bytes remain and the read fails.
        if (position > size || count > size - position) return false;
        if (flags & kLxFromMemory) {
            std::memcpy(buffer, static_cast<const UBYTE*>(source.source) + position, count);
            return true;
        }
        if (dos_seek(handle, SLONG(position), kSeekSet) != SLONG(position)) return false;
        return dos_read(handle, buffer, count) == SLONG(count);
    }
    bool read32(uint64_t position, ULONG& value) const {
        UBYTE b[4];
        if (!read(position, b, 4)) return false;
        value = le32(b);
        return true;
    }
};

// The table positions are 64-bit because each is the sum of two 32-bit values from the module,
// which could wrap in 32 bits.
struct Header {
    ULONG at; // file offset of the header
    ULONG pages, page_size, page_shift;
    ULONG objects, data_pages;
    uint64_t object_table, page_table, fixup_pages, fixup_records;
};

struct Object {
    ULONG size, flags, first_page, page_count;
    ULONG offset; // where it lies in the image
};

bool read_header(const Reader& r, Header& h) {
    UBYTE b[kHeaderBytes];
    if (!r.read32(kHeaderPointer, h.at) || !r.read(h.at, b, kHeaderBytes)) return false;
    if (b[0] != 'L' || b[1] != 'X') return false;
    h.pages      = le32(b + 0x14);
    h.page_size  = le32(b + 0x28);
    h.page_shift = le32(b + 0x2C);
    h.objects    = le32(b + 0x44);
    // Unlike the tables below, page data is addressed from the start of the module, so h.at is not
    // added.
    h.data_pages = le32(b + 0x80);
    // Table offsets count from the header; every read checks them against the file.
    h.object_table  = uint64_t(h.at) + le32(b + 0x40);
    h.page_table    = uint64_t(h.at) + le32(b + 0x48);
    h.fixup_pages   = uint64_t(h.at) + le32(b + 0x68);
    h.fixup_records = uint64_t(h.at) + le32(b + 0x6C);
    // These limits bound the later loops and the object vector. A shift below 32 also keeps a
    // 32-bit page offset intact when it is shifted in 64 bits.
    return h.pages <= kMaxPages && h.objects >= 1 && h.objects <= kMaxObjects && h.page_shift < 32;
}

// The page range is tested by subtraction: with 10 pages in the module and first_page 8, at most
// 10 - 7 = 3 pages are accepted. An object without pages may carry any first_page, since it is
// then not used.
bool read_objects(const Reader& r, const Header& h, std::vector<Object>& objects) {
    objects.resize(h.objects);
    for (ULONG i = 0; i < h.objects; i++) {
        UBYTE b[kObjectBytes];
        if (!r.read(uint64_t(h.object_table) + i * kObjectBytes, b, kObjectBytes)) return false;
        Object& o    = objects[i];
        o.size       = le32(b);
        o.flags      = le32(b + 8);
        o.first_page = le32(b + 12);
        o.page_count = le32(b + 16);
        // Pages are 1-based indices into the object page table.
        if (o.page_count > 0 && (o.first_page < 1 || o.first_page > h.pages ||
                                 o.page_count > h.pages - (o.first_page - 1)))
            return false;
    }
    return true;
}

// Both bits must be set. image_size and place_objects have to share this test, or the reserved
// gaps would not match the ones placing uses.
bool aligned_object(const Object& o) {
    return (o.flags & (kObjReadable | kObjWritable)) == (kObjReadable | kObjWritable);
}

// The image size: every object plus one 16-byte alignment gap for each object
// that is placed on a boundary (at least one, as the drivers expect).
ULONG image_size(const std::vector<Object>& objects) {
    uint64_t total = 0, gaps = 0;
    for (const Object& o : objects) {
        total += o.size;
        if (aligned_object(o)) gaps++;
    }
    // A gap is at most 15 bytes, so sizes 100 and 50 with one aligned object give 165. The sum is
    // taken in 64 bits, and a result of 0 means too large.
    total += 15 * (gaps ? gaps : 1);
    return total > kMaxImage ? 0 : ULONG(total);
}

// One entry for each page in the order it was placed, so that a fix-up can find both its position
// and the object that limits it.
struct Page {
    ULONG offset; // in the image
    ULONG object; // index into the objects
};

bool place_objects(const Reader& r, const Header& h, std::vector<Object>& objects, UBYTE* image,
                   ULONG size, std::vector<Page>& pages) {
    ULONG base = ptr_to_lin(image), at = 0;
    for (ULONG i = 0; i < objects.size(); i++) {
        Object& o = objects[i];
        // The linear address is aligned, not the offset in the image: base 0x1004 with at = 0
        // skips 12 bytes to reach 0x1010. The size was computed before the base was known, hence
        // the worst-case gaps.
        if (aligned_object(o)) at += (16 - (base + at) % 16) % 16;
        if (at > size || o.size > size - at) return false;
        o.offset     = at;
        ULONG placed = 0;
        for (ULONG p = 0; p < o.page_count; p++) {
            UBYTE b[kPageEntryBytes];
            uint64_t entry = h.page_table + uint64_t(o.first_page - 1 + p) * kPageEntryBytes;
            if (!r.read(entry, b, kPageEntryBytes)) return false;
            uint64_t from = uint64_t(h.data_pages) + (uint64_t(le32(b)) << h.page_shift);
            // The count is cut to what the object still has room for. In an object of 5,000 bytes,
            // a second page of 4,096 after a full first one gives only 904.
            ULONG count   = std::min<ULONG>(le16(b + 4), o.size - placed);
            if (!r.read(from, image + at + placed, count)) return false;
            // Pushed even when no bytes were copied, because apply_fixups uses the page number of
            // the fix-up table as an index into this list.
            pages.push_back({at + placed, i});
            placed += count;
        }
        at += o.size;
    }
    return true;
}

bool apply_fixups(const Reader& r, const Header& h, const std::vector<Object>& objects,
                  UBYTE* image, const std::vector<Page>& pages) {
    ULONG base = ptr_to_lin(image);
    for (ULONG k = 0; k < h.pages; k++) {
        ULONG first, last;
        // Page k's records lie between entry k and entry k + 1, so the table holds one entry more
        // than there are pages.
        uint64_t entry = h.fixup_pages + uint64_t(4) * k;
        if (!r.read32(entry, first) || !r.read32(entry + 4, last)) return false;
        if (last < first) return false;
        if (first != last && k >= pages.size()) return false; // records for a page never placed
        for (ULONG at = first; at < last; at += kFixupBytes) {
            UBYTE rec[kFixupBytes];
            // A range must be made of whole records: 10 bytes hold one record and a remainder of
            // 3, which fails the load.
            if (last - at < kFixupBytes || !r.read(h.fixup_records + at, rec, kFixupBytes))
                return false;
            UBYTE source = rec[0], target = rec[1];
            if ((source & kSrcTypeMask) == 0 || (source & kSrcList)) return false;
            if (target & (kTgtKindMask | kTgtAdditive | kTgtOffset32 | kTgtObject16)) return false;
            ULONG offset = le16(rec + 2), number = rec[4], target_offset = le16(rec + 5);
            // Skipped rather than refused: LX repeats a fix-up that crosses a page boundary in the
            // following page with a negative offset, and -2 reads here as 65,534. The record in
            // the earlier page has already written all four bytes.
            if (offset > h.page_size) continue;
            if (number < 1 || number > objects.size()) return false;
            const Object& to = objects[number - 1];
            // An offset equal to the size is accepted, so an address just past the object's end
            // can be formed.
            if (target_offset > to.size) return false;
            // The four bytes must stay inside the object that holds the page.
            const Page& page   = pages[k];
            const Object& home = objects[page.object];
            uint64_t where     = uint64_t(page.offset) + offset;
            if (where + 4 > uint64_t(home.offset) + home.size) return false;
            // The old contents are replaced, not added to. Base 0x10000, object offset 0x20 and
            // target offset 8 give 0x10028. The copy goes through memcpy because the place need
            // not be aligned.
            ULONG address = base + to.offset + target_offset;
            std::memcpy(image + where, &address, 4);
        }
    }
    return true;
}

bool measure(Reader& r, Header& h, std::vector<Object>& objects, ULONG& size) {
    if (!read_header(r, h) || !read_objects(r, h, objects)) return false;
    size = image_size(objects);
    return size != 0;
}

} // namespace

// The sum cannot wrap on success, since read has shown that it does not exceed the module's size.
ULONG ReadLxSource(LxSource source, ULONG position, ULONG flags, void* buffer, ULONG count) {
    Reader r{source, flags};
    bool ok = r.open() && r.read(position, buffer, count);
    r.close();
    return ok ? position + count : kFail;
}

// Pages and fix-up records are not examined, so LoadLxImage may still fail for a module that gets
// a size here.
ULONG LxImageSize(LxSource source, ULONG flags) {
    Reader r{source, flags};
    Header h{};
    std::vector<Object> objects;
    ULONG size = 0;
    bool ok    = r.open() && measure(r, h, objects, size);
    r.close();
    return ok ? size : 0;
}

UBYTE* LoadLxImage(LxSource source, ULONG flags, UBYTE* destination) {
    Reader r{source, flags};
    Header h{};
    std::vector<Object> objects;
    ULONG size = 0;
    if (!r.open() || !measure(r, h, objects, size)) {
        r.close();
        return nullptr;
    }
    UBYTE* image = (flags & kLxAllocate) ? MyAlloc(size) : destination;
    std::vector<Page> pages;
    // A caller's destination passes the same address and range checks as a block allocated here,
    // before anything is written to it.
    bool ok = image && ptr_to_lin(image) != 0 && lin_range_ok(ptr_to_lin(image), size);
    if (ok) {
        // Clearing comes first, so alignment gaps and any part of an object that its pages do not
        // fill read as zero.
        std::memset(image, 0, size);
        // Fix-ups wait until every object is placed, because a record may point to a later object
        // and copying a page afterwards would overwrite the patched address.
        ok = place_objects(r, h, objects, image, size, pages) &&
             apply_fixups(r, h, objects, image, pages);
    }
    r.close();
    if (ok) return image;
    // Only a block allocated here is freed; a caller's buffer may be left partly filled.
    if (image && (flags & kLxAllocate)) MyFree(image, size);
    return nullptr;
}

SLONG FileSize(const char* name) {
    int handle = dos_open(name, kOpenRead);
    if (handle < 0) return -1;
    SLONG length = dos_filelength(handle);
    dos_close(handle);
    return length;
}

UBYTE* LoadWholeFile(const char* name, ULONG* length) {
    SLONG size = FileSize(name);
    if (size < 0) return nullptr;
    UBYTE* block = MyAlloc(ULONG(size));
    if (!block) return nullptr;
    int handle = dos_open(name, kOpenRead);
    if (handle < 0) {
        MyFree(block, ULONG(size));
        return nullptr;
    }
    SLONG got = dos_read(handle, block, ULONG(size));
    dos_close(handle);
    // The file is opened a second time for reading, so it may have become shorter since it was
    // measured; a partial block is never returned.
    if (got != size) {
        MyFree(block, ULONG(size));
        return nullptr;
    }
    // Written only on success, and a null pointer is accepted.
    if (length) *length = ULONG(size);
    return block;
}
