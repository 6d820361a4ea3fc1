// The interrupt controller pair and the interrupt vector table.
//
// IRQs 0..7 run vectors 08h..0Fh, IRQs 8..15 vectors 70h..77h, as the BIOS
// programs the controllers. A raised IRQ waits in `pending` until the machine
// delivers it: interrupt flag set, no handler running, and (the controllers'
// fully nested mode) neither it nor a more urgent IRQ in service. Delivery
// marks it in service; an end-of-interrupt command (20h to port 20h ends the
// most urgent one) clears that again.
#include "host/pic.h"

#include "host/machine.h"
#include "host/machine_detail.h"
#include "host/ports.h"

#include <array>

namespace {

constexpr int kIrqs = 16;

struct Hooks {
    IrqHook on_deliver = nullptr;
    IrqHook on_eoi     = nullptr;
};

std::array<IsrFn, 256> g_vectors{};
std::array<Hooks, kIrqs> g_hooks{};

// The order in which the cascaded pair serves its lines: the slave's eight
// come in place of IRQ 2.
constexpr std::array<int, 15> kPriority = {0, 1, 8, 9, 10, 11, 12, 13, 14, 15, 3, 4, 5, 6, 7};

UBYTE irq_vector(int irq) {
    return static_cast<UBYTE>(irq < 8 ? 0x08 + irq : 0x70 + irq - 8);
}

// The BIOS's handler for a hardware line that nothing uses ends it.
void bios_spurious_master() {
    outp(0x20, 0x20);
}
void bios_spurious_slave() {
    outp(0xA0, 0x20);
    outp(0x20, 0x20);
}
void bios_iret() {}

void eoi_most_urgent(bool slave) {
    for (int irq : kPriority) {
        if ((irq >= 8) != slave) continue;
        if (g_cpu.in_service & (1u << irq)) {
            pic_eoi(irq);
            return;
        }
    }
}

// OCW2 on either controller: 20h non-specific, 60h + n specific. The set-up
// words the BIOS wrote long ago are not written again by programs.
void command_write(UWORD port, UBYTE value) {
    bool slave = port == 0xA0;
    if (value == 0x20)
        eoi_most_urgent(slave);
    else if ((value & 0xF8) == 0x60)
        pic_eoi((value & 7) + (slave ? 8 : 0));
}

} // namespace

void pic_raise(int irq) {
    if (irq < 0 || irq >= kIrqs) return;
    g_cpu.pending = static_cast<uint16_t>(g_cpu.pending | (1u << irq));
}

bool pic_in_service(int irq) {
    return irq >= 0 && irq < kIrqs && (g_cpu.in_service & (1u << irq)) != 0;
}

void pic_eoi(int irq) {
    if (irq < 0 || irq >= kIrqs) return;
    uint16_t bit = static_cast<uint16_t>(1u << irq);
    if (!(g_cpu.in_service & bit)) return;
    g_cpu.in_service = static_cast<uint16_t>(g_cpu.in_service & ~bit);
    if (g_hooks[irq].on_eoi) g_hooks[irq].on_eoi();
}

void pic_set_hooks(int irq, IrqHook on_deliver, IrqHook on_eoi) {
    if (irq >= 0 && irq < kIrqs) g_hooks[irq] = Hooks{on_deliver, on_eoi};
}

void pic_deliver() {
    while (g_cpu.if_flag && g_cpu.depth == 0 && g_cpu.pending) {
        int irq = -1;
        for (int candidate : kPriority) {
            uint16_t bit = static_cast<uint16_t>(1u << candidate);
            if (g_cpu.in_service & bit) break; // it and all below it wait
            if (g_cpu.pending & bit) {
                irq = candidate;
                break;
            }
        }
        if (irq < 0) return;
        uint16_t bit     = static_cast<uint16_t>(1u << irq);
        g_cpu.pending    = static_cast<uint16_t>(g_cpu.pending & ~bit);
        g_cpu.in_service = static_cast<uint16_t>(g_cpu.in_service | bit);
        if (g_hooks[irq].on_deliver) g_hooks[irq].on_deliver();
        host_run_handler(g_vectors[irq_vector(irq)]);
    }
}

IsrFn bios_vector(UBYTE number) {
    switch (number) {
    case 0x08: return bios_int8;
    case 0x09: return bios_int9;
    case 0x74: return mouse_irq12;
    default: break;
    }
    if (number >= 0x08 && number <= 0x0F) return bios_spurious_master;
    if (number >= 0x70 && number <= 0x77) return bios_spurious_slave;
    return bios_iret;
}

void pic_call_vector(UBYTE number) {
    host_poll();
    host_run_handler(g_vectors[number]);
}

IsrFn dos_get_vector(UBYTE number) {
    host_poll();
    return g_vectors[number];
}

void dos_set_vector(UBYTE number, IsrFn handler) {
    host_poll();
    g_vectors[number] = handler ? handler : bios_iret;
}

void pic_reset() {
    for (int v = 0; v < 256; ++v)
        g_vectors[v] = bios_vector(static_cast<UBYTE>(v));
    g_cpu.pending    = 0;
    g_cpu.in_service = 0;
    port_register(0x20, nullptr, command_write);
    port_register(0xA0, nullptr, command_write);
}
