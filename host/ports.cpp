// The I/O port space: one dispatch table, filled by the devices. Every access
// is a host entry, so the devices see the current time and due interrupts
// are delivered first.
#include "host/ports.h"

#include "host/machine.h"

#include <array>

namespace {

struct PortHandlers {
    PortRead read   = nullptr;
    PortWrite write = nullptr;
};

std::array<PortHandlers, 0x10000> g_ports{};

} // namespace

void port_register(UWORD port, PortRead read, PortWrite write) {
    g_ports[port] = PortHandlers{read, write};
}

UBYTE inp(UWORD port) {
    host_poll();
    PortRead read = g_ports[port].read;
    return read ? read(port) : 0xFF;
}

void outp(UWORD port, UBYTE value) {
    host_poll();
    PortWrite write = g_ports[port].write;
    if (write) write(port, value);
}

UWORD inpw(UWORD port) {
    UBYTE low = inp(port);
    return static_cast<UWORD>(low | inp(static_cast<UWORD>(port + 1)) << 8);
}

void outpw(UWORD port, UWORD value) {
    outp(port, static_cast<UBYTE>(value));
    outp(static_cast<UWORD>(port + 1), static_cast<UBYTE>(value >> 8));
}
