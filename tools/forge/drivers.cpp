// The forge's LX modules: a general writer for the subset the loader reads,
// and the two sound drivers, whose routines are host markers.
#include "tools/forge/drivers.h"

#include "host/sound_drivers.h"
#include "library/drivers.h"

#include <cstring>
#include <string>

namespace {

// Positions in the header's fields and tables count from the LX header at 40h, except the start of
// the page data, which counts from the start of the file. Mixing the two bases shifts a table by
// 64 bytes.
constexpr uint32_t kLxHeaderAt   = 0x40;
constexpr uint32_t kLxHeaderSize = 0xAC;

// Writes low byte first and drops the bits above 16, which lets put32 pass the whole value for its
// low half. The bytes must already exist, since nothing here grows the buffer.
void put16(Bytes& b, size_t at, uint32_t v) {
    b[at]     = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v);
    put16(b, at + 2, v >> 16);
}
// Rounds up, so 4097 bytes take two pages of 4096 and empty data takes none. Only initialised
// bytes count; the zero tail gets no page.
uint32_t pages_of(const LxObjectSpec& o, uint32_t page_size) {
    return uint32_t((o.data.size() + page_size - 1) / page_size);
}

} // namespace

// Pages and fix-up records are counted first, because every table's position depends on the sizes
// before it. The tables are then filled in place and the page data appended behind them.
Bytes lx_write(const LxModuleSpec& spec, LxLayout* layout) {
    const uint32_t ps = spec.page_size;
    std::vector<uint32_t> first_page; // 0-based module page of each object
    uint32_t pages = 0;
    for (const auto& o : spec.objects) {
        first_page.push_back(pages);
        pages += pages_of(o, ps);
    }
    // Fix-up records by module page.
    std::vector<Bytes> records(pages);
    for (const auto& f : spec.fixups) {
        // The object index and offset must fall within a page that holds data, as neither is
        // checked.
        uint32_t page = first_page[f.object] + f.offset / ps;
        Bytes& r      = records[page];
        r.push_back(f.source_type);
        r.push_back(f.target_flags);
        // A record is 7 bytes: type, flags, 16-bit offset within the page, object number, 16-bit
        // target offset. Each resize makes room for the put16 after it.
        r.resize(r.size() + 2);
        put16(r, r.size() - 2, f.offset % ps);
        r.push_back(f.target_object);
        r.resize(r.size() + 2);
        put16(r, r.size() - 2, f.target_offset);
    }

    const uint32_t object_table  = kLxHeaderSize;
    const uint32_t page_table    = object_table + 24 * uint32_t(spec.objects.size());
    const uint32_t fixup_pages   = page_table + 8 * pages;
    const uint32_t fixup_records = fixup_pages + 4 * (pages + 1);
    uint32_t records_size        = 0;
    for (const auto& r : records)
        records_size += uint32_t(r.size());
    // One object with one page and no fix-ups ends its tables at 64 + 212 = 276, so page data
    // starts at 288.
    const uint32_t data_pages = (kLxHeaderAt + fixup_records + records_size + 15) & ~15u;

    Bytes file(data_pages, 0);
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 0x3C, kLxHeaderAt);
    const size_t h = kLxHeaderAt;
    file[h]        = 'L';
    file[h + 1]    = 'X';
    put16(file, h + 0x08, 2); // 80386
    put16(file, h + 0x0A, 1);
    put32(file, h + 0x10, 0x8000); // a library module
    put32(file, h + 0x14, pages);
    put32(file, h + 0x28, ps);
    put32(file, h + 0x2C, spec.page_shift);
    put32(file, h + 0x40, object_table);
    put32(file, h + 0x44, uint32_t(spec.objects.size()));
    put32(file, h + 0x48, page_table);
    put32(file, h + 0x68, fixup_pages);
    put32(file, h + 0x6C, fixup_records);
    put32(file, h + 0x80, data_pages);

    uint32_t data_offset = 0, record_offset = 0;
    for (size_t i = 0; i < spec.objects.size(); i++) {
        const auto& o = spec.objects[i];
        size_t e      = h + object_table + 24 * i;
        put32(file, e, o.virtual_size);
        put32(file, e + 8, o.flags);
        // Page numbers in the file start at 1, while first_page counts from 0.
        put32(file, e + 12, first_page[i] + 1);
        put32(file, e + 16, pages_of(o, ps));
        for (uint32_t p = 0; p < pages_of(o, ps); p++) {
            uint32_t page = first_page[i] + p;
            uint32_t size = uint32_t(std::min<size_t>(ps, o.data.size() - size_t(p) * ps));
            size_t pe     = h + page_table + 8 * page;
            // Each page starts on a boundary of the shift; the table holds
            // its offset shifted right.
            const uint32_t unit = 1u << spec.page_shift;
            // With a shift of 4, a page after 100 bytes of data moves to offset 112 and is stored
            // as 7. A shift of 0 packs pages without gaps.
            data_offset         = (data_offset + unit - 1) & ~(unit - 1);
            file.resize(data_pages + data_offset, 0);
            put32(file, pe, data_offset >> spec.page_shift);
            put16(file, pe + 4, size);
            file.insert(file.end(), o.data.begin() + size_t(p) * ps,
                        o.data.begin() + size_t(p) * ps + size);
            data_offset += size;
        }
    }
    // The table has one entry more than there are pages: a page's records end where the next entry
    // begins, and a page without any repeats the same offset.
    for (uint32_t page = 0; page <= pages; page++) {
        put32(file, h + fixup_pages + 4 * page, record_offset);
        if (page == pages) break;
        std::copy(records[page].begin(), records[page].end(),
                  file.begin() + long(h + fixup_records + record_offset));
        record_offset += uint32_t(records[page].size());
    }
    // Both values are file offsets, so the header position is added to the record table's.
    if (layout) *layout = {uint32_t(h), uint32_t(h + fixup_records)};
    return file;
}

namespace {

// The order of functions sets the order of both the markers and the list entries.
struct DriverSpec {
    UBYTE module;
    const char* copyright;
    std::vector<SLONG> functions;
    DriverDescriptor descriptor;
};

// Code object: the driver header (list address, "Copy..." text), then one
// marker per function. Data object (on its 16-byte boundary): the function
// list, then the descriptor. The describe marker's operand points at the
// descriptor.
Bytes build_driver(const DriverSpec& d) {
    // These four zero bytes are the slot for the list address, filled by the fix-up at offset 0 of
    // the first object.
    Bytes code(4, 0);
    code.insert(code.end(), d.copyright, d.copyright + std::strlen(d.copyright) + 1);
    LxModuleSpec spec;
    const uint32_t list_at = 0;
    // One 8-byte entry per function plus the terminator come before the descriptor.
    const uint32_t desc_at = uint32_t(8 * (d.functions.size() + 1));
    Bytes data(desc_at + sizeof(DriverDescriptor), 0);
    spec.fixups.push_back({0, 0, 2, uint16_t(list_at)});
    for (size_t i = 0; i < d.functions.size(); i++) {
        DriverMarker m{};
        std::memcpy(m.magic, kDriverMarkerMagic, 4);
        m.module           = d.module;
        m.routine          = UWORD(d.functions[i]);
        // Taken before the marker is appended, so it is the marker's own offset. Fix-up targets
        // hold 16 bits, so markers must start below 64 KB.
        uint32_t marker    = uint32_t(code.size());
        const UBYTE* bytes = reinterpret_cast<const UBYTE*>(&m);
        code.insert(code.end(), bytes, bytes + sizeof m);
        if (d.functions[i] == kFnDescribe)
            spec.fixups.push_back({0, marker + 8, 2, uint16_t(desc_at)});
        put32(data, 8 * i, uint32_t(d.functions[i]));
        // The first 1 is the data object counted from 0, the second the code object counted from
        // 1. The address half of the entry stays zero in the file.
        spec.fixups.push_back({1, uint32_t(8 * i + 4), 1, uint16_t(marker)});
    }
    put32(data, 8 * d.functions.size(), 0xFFFFFFFFu);
    std::memcpy(&data[desc_at], &d.descriptor, sizeof d.descriptor);
    // With the default shift of 0, the data object's page therefore starts at an odd file offset.
    if (code.size() % 2 == 0) code.push_back(0xC3); // an odd length, as compiled code has
    spec.objects.push_back({code, uint32_t(code.size()), 0x5});
    // The extra 64 bytes exist only in the virtual size, so the loaded object has a zero tail that
    // the file doesn't store.
    spec.objects.push_back({data, uint32_t(data.size() + 64), 0x3});
    return lx_write(spec);
}

DriverDescriptor descriptor(ULONG kind, const char* suffix, UWORD io, UWORD irq, UWORD dma,
                            SLONG rate) {
    DriverDescriptor d{};
    d.version = 200;
    d.kind    = kind;
    // Copying one byte less than the field keeps its last byte zero, so a longer suffix is cut but
    // still terminated.
    std::strncpy(d.timbre_suffix, suffix, sizeof d.timbre_suffix - 1);
    d.default_io   = io;
    d.default_irq  = irq;
    d.default_dma  = dma;
    d.service_rate = rate;
    return d;
}

} // namespace

// Eleven functions put the descriptor at 8 * 12 = 96 in the data object.
Bytes forge_digital_driver() {
    return build_driver({kModuleDigital,
                         "Copyright (C) Kalvorent. Digital audio driver, 8-bit samples.",
                         {100, 101, 102, 104, 123, 124, 125, 126, 127, 128, 133},
                         descriptor(kDriverDigital, "", 0x220, 7, 1, -1)});
}

// Fourteen functions put the descriptor at 8 * 15 = 120.
Bytes forge_music_driver() {
    return build_driver({kModuleMusic,
                         "Copyright (C) Kalvorent. XMIDI music driver, FM synthesis.",
                         {100, 101, 102, 103, 104, 150, 151, 153, 155, 156, 170, 171, 173, 174},
                         descriptor(kDriverXmidi, kTimbreSuffix, 0x388, 0, 0, 120)});
}

FORGE_STEP(sound_drivers, 700) {
    ctx.write_both("data/gamedg.dll", forge_digital_driver());
    ctx.write_both("data/gamefm.dll", forge_music_driver());
}
