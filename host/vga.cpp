// The VGA: its registers behind the ports, planar memory accesses in mode 12h,
// and the vertical retrace as a device of the machine's clock.
#include "host/vga_detail.h"
#include "host/video.h"

#include "host/dpmi.h"
#include "host/machine.h"
#include "host/machine_detail.h"
#include "host/ports.h"

#include <cstring>

VgaState g_vga;

namespace {

constexpr UWORD kSeqIndex = 0x3C4, kSeqData = 0x3C5;
constexpr UWORD kDacReadIndex = 0x3C7, kDacWriteIndex = 0x3C8, kDacData = 0x3C9;
constexpr UWORD kGcIndex = 0x3CE, kGcData = 0x3CF;
constexpr UWORD kInputStatus = 0x3DA;
constexpr UBYTE kRetraceBit = 0x08, kDisplayOffBit = 0x01;
// The retrace bit is set for this share of each refresh period.
constexpr uint64_t kRetraceShare = 12;

UBYTE seq_read(UWORD port) {
    return port == kSeqIndex ? g_vga.seq_index : g_vga.map_mask;
}
void seq_write(UWORD port, UBYTE value) {
    if (port == kSeqIndex)
        g_vga.seq_index = value;
    else if (g_vga.seq_index == 2)
        g_vga.map_mask = value & 0x0F;
}

UBYTE gc_read(UWORD port) {
    if (port == kGcIndex) return g_vga.gc_index;
    switch (g_vga.gc_index) {
    case 4: return g_vga.read_map;
    case 5: return g_vga.gc_mode;
    case 8: return g_vga.bit_mask;
    default: return 0;
    }
}
void gc_write(UWORD port, UBYTE value) {
    if (port == kGcIndex) {
        g_vga.gc_index = value & 0x0F;
        return;
    }
    switch (g_vga.gc_index) {
    case 4: g_vga.read_map = value & 3; break;
    case 5: g_vga.gc_mode = value; break;
    case 8: g_vga.bit_mask = value; break;
    default: break;
    }
}

UBYTE dac_read(UWORD port) {
    if (port != kDacData) return port == kDacWriteIndex ? g_vga.dac_write : 0;
    UBYTE v = g_vga.dac[g_vga.dac_read][g_vga.dac_read_c];
    if (++g_vga.dac_read_c == 3) {
        g_vga.dac_read_c = 0;
        ++g_vga.dac_read;
    }
    return v;
}
void dac_write(UWORD port, UBYTE value) {
    switch (port) {
    case kDacReadIndex:
        g_vga.dac_read   = value;
        g_vga.dac_read_c = 0;
        break;
    case kDacWriteIndex:
        g_vga.dac_write   = value;
        g_vga.dac_write_c = 0;
        break;
    default:
        g_vga.dac[g_vga.dac_write][g_vga.dac_write_c] = value & 0x3F;
        g_vga.dirty                                   = true;
        vga_note_drawn();
        if (++g_vga.dac_write_c == 3) {
            g_vga.dac_write_c = 0;
            ++g_vga.dac_write;
        }
        break;
    }
}

// Time in the refresh, in units of 1/kPitHz of a period: the retrace is the
// last 1/kRetraceShare of each period.
uint64_t refresh_phase_units(uint64_t now) {
    // A clock behind the last mode set means the machine was reset since.
    if (now < g_vga.epoch) g_vga.epoch = 0;
    return (now - g_vga.epoch) * vga_refresh_hz();
}
constexpr uint64_t kRetraceStart = kPitHz - kPitHz / kRetraceShare;

// On the PC a frame took far longer to draw than a retrace lasts, so a frame
// loop met each retrace once. Here drawing costs almost no time on the clock:
// a retrace the program has seen and then drawn in reads as over to it, or
// one retrace would hold hundreds of frames. Waits that draw nothing between
// them still end together in one retrace, as they did on the PC.
UBYTE status_read(UWORD) {
    host_note_own_device_poll();
    uint64_t units = refresh_phase_units(host_clock());
    if (units % kPitHz < kRetraceStart) return 0;
    uint64_t period = units / kPitHz;
    if (period == g_vga.waited_period && g_vga.drawn_after_wait) return 0;
    g_vga.waited_period    = period;
    g_vga.drawn_after_wait = false;
    return kRetraceBit | kDisplayOffBit;
}
void status_write(UWORD, UBYTE) {}

UBYTE* arena_window() {
    return lin_to_ptr(kVideoMemory);
}

// At each retrace the back end hears whether the picture may have changed.
void retrace_tick(uint64_t) {
    if (g_vga.mode == 0x13 && vga_retrace_active() &&
        std::memcmp(g_vga.mcga_seen, arena_window(), sizeof g_vga.mcga_seen) != 0) {
        std::memcpy(g_vga.mcga_seen, arena_window(), sizeof g_vga.mcga_seen);
        g_vga.dirty = true;
    }
    if (g_vga.dirty && vga_retrace_active()) {
        g_vga.dirty = false;
        host_frame_ready();
    }
}
// The next start of a retrace after `now`.
uint64_t retrace_next(uint64_t now) {
    uint64_t hz    = vga_refresh_hz();
    uint64_t units = refresh_phase_units(now);
    uint64_t edge  = units / kPitHz * kPitHz + kRetraceStart;
    for (;;) {
        uint64_t t = g_vga.epoch + (edge + hz - 1) / hz;
        if (t > now) return t;
        edge += kPitHz;
    }
}

void write_byte(ULONG offset, UBYTE value) {
    UBYTE mask = g_vga.bit_mask;
    for (int p = 0; p < 4; ++p) {
        if (!(g_vga.map_mask & (1 << p))) continue;
        UBYTE source;
        switch (g_vga.gc_mode & 3) {
        case 1:
            source = g_vga.latch[p];
            mask   = 0xFF;
            break;
        case 2: source = (value >> p) & 1 ? 0xFF : 0x00; break;
        default: source = value; break;
        }
        g_vga.planes[p][offset] = (source & mask) | (g_vga.latch[p] & ~mask);
    }
}

} // namespace

void vga_note_drawn() {
    if (g_cpu.depth == 0) g_vga.drawn_after_wait = true;
}

bool vga_planar() {
    return g_vga.mode == 0x12;
}

ULONG vga_refresh_hz() {
    return g_vga.mode == 0x12 ? 60 : 70;
}

bool vga_retrace_active() {
    return refresh_phase_units(host_clock()) % kPitHz >= kRetraceStart;
}

void vga_install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (UWORD p : {kSeqIndex, kSeqData})
        port_register(p, seq_read, seq_write);
    for (UWORD p : {kGcIndex, kGcData})
        port_register(p, gc_read, gc_write);
    for (UWORD p : {kDacReadIndex, kDacWriteIndex, kDacData})
        port_register(p, dac_read, dac_write);
    port_register(kInputStatus, status_read, status_write);
    host_add_device("vga", retrace_tick, retrace_next);
    host_set_video_source(vga_picture);
}

void vga_reset() {
    vga_install();
    std::memset(g_vga.planes, 0, sizeof g_vga.planes);
    std::memset(g_vga.latch, 0, sizeof g_vga.latch);
    g_vga.mode      = 3;
    g_vga.seq_index = 0;
    g_vga.map_mask  = 0x0F;
    g_vga.gc_index  = 0;
    g_vga.read_map  = 0;
    g_vga.gc_mode   = 0;
    g_vga.bit_mask  = 0xFF;
    g_vga.dac_write = g_vga.dac_write_c = 0;
    g_vga.dac_read = g_vga.dac_read_c = 0;
    g_vga.refresh                     = true;
    g_vga.dirty                       = false;
    g_vga.epoch                       = host_clock();
    g_vga.waited_period               = UINT64_MAX;
    g_vga.drawn_after_wait            = false;
    vga_default_colours(3);
    std::memset(arena_window(), 0, kVideoWindow);
    host_reschedule();
}

void vga_write_planar(ULONG offset, UBYTE value) {
    vga_install();
    host_poll();
    if (offset >= kVideoWindow) return;
    g_vga.dirty = true;
    vga_note_drawn();
    if (vga_planar())
        write_byte(offset, value);
    else
        arena_window()[offset] = value;
}

UBYTE vga_read_planar(ULONG offset) {
    vga_install();
    host_poll();
    if (offset >= kVideoWindow) return 0xFF;
    if (!vga_planar()) return arena_window()[offset];
    for (int p = 0; p < 4; ++p)
        g_vga.latch[p] = g_vga.planes[p][offset];
    return g_vga.latch[g_vga.read_map];
}

void vga_write_rect(ULONG offset, ULONG pitch, const UBYTE* src, ULONG buf_pitch, ULONG width,
                    ULONG rows) {
    vga_install();
    host_poll();
    if (rows == 0 || width == 0) return;
    // The whole rectangle must lie in the window; a copy that would run off it
    // is cut at the window's end, row by row.
    g_vga.dirty = true;
    vga_note_drawn();
    bool fast = !vga_planar() || ((g_vga.gc_mode & 3) == 0 && g_vga.bit_mask == 0xFF);
    for (ULONG r = 0; r < rows; ++r, offset += pitch, src += buf_pitch) {
        if (offset >= kVideoWindow) return;
        ULONG n = width <= kVideoWindow - offset ? width : kVideoWindow - offset;
        if (!vga_planar()) {
            std::memcpy(arena_window() + offset, src, n);
        } else if (fast) {
            for (int p = 0; p < 4; ++p)
                if (g_vga.map_mask & (1 << p)) std::memcpy(&g_vga.planes[p][offset], src, n);
        } else {
            for (ULONG i = 0; i < n; ++i)
                write_byte(offset + i, src[i]);
        }
    }
}

void vga_read_rect(ULONG offset, ULONG pitch, UBYTE* dst, ULONG buf_pitch, ULONG width,
                   ULONG rows) {
    vga_install();
    host_poll();
    for (ULONG r = 0; r < rows; ++r, offset += pitch, dst += buf_pitch) {
        if (offset >= kVideoWindow) return;
        ULONG n = width <= kVideoWindow - offset ? width : kVideoWindow - offset;
        if (n == 0) continue;
        if (!vga_planar()) {
            std::memcpy(dst, arena_window() + offset, n);
            continue;
        }
        std::memcpy(dst, &g_vga.planes[g_vga.read_map][offset], n);
        for (int p = 0; p < 4; ++p)
            g_vga.latch[p] = g_vga.planes[p][offset + n - 1];
    }
}

void vga_fill(ULONG offset, UBYTE value, ULONG count) {
    vga_install();
    host_poll();
    if (offset >= kVideoWindow) return;
    if (count > kVideoWindow - offset) count = kVideoWindow - offset;
    g_vga.dirty = true;
    vga_note_drawn();
    if (!vga_planar()) {
        std::memset(arena_window() + offset, value, count);
    } else if ((g_vga.gc_mode & 3) == 0 && g_vga.bit_mask == 0xFF) {
        for (int p = 0; p < 4; ++p)
            if (g_vga.map_mask & (1 << p)) std::memset(&g_vga.planes[p][offset], value, count);
    } else {
        for (ULONG i = 0; i < count; ++i)
            write_byte(offset + i, value);
    }
}

const UBYTE* vga_plane(int plane) {
    return g_vga.planes[plane & 3];
}
UBYTE vga_dac(int index, int component) {
    return g_vga.dac[index & 0xFF][component % 3];
}
UBYTE vga_attribute(int reg) {
    return g_vga.attribute[reg & 0x0F];
}
bool vga_refresh_on() {
    return g_vga.refresh;
}
