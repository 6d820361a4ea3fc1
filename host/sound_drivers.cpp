// Marker dispatch for the loadable sound drivers: a driver routine's address
// leads to a marker in the module's code, and the marker names the native
// module and routine that stand in for the driver's machine code.
#include "host/sound_drivers.h"

#include "host/dpmi.h"
#include "host/sound_mixer.h"

#include <array>
#include <cstring>

namespace {
std::array<DriverModule, 256>& modules() {
    static std::array<DriverModule, 256> table = [] {
        std::array<DriverModule, 256> t{};
        t[kModuleDigital] = digital_driver_routine;
        t[kModuleMusic]   = music_driver_routine;
        return t;
    }();
    return table;
}

constexpr int kHelpers = 8;
std::array<DriverHelper, kHelpers> helpers{};
} // namespace

ULONG host_call_driver(ULONG address, const ULONG* args, int count) {
    if (!lin_range_ok(address, sizeof(DriverMarker))) return 0;
    DriverMarker marker;
    std::memcpy(&marker, lin_to_ptr(address), sizeof marker);
    if (std::memcmp(marker.magic, kDriverMarkerMagic, 4) != 0) return 0;
    DriverModule module = modules()[marker.module];
    return module ? module(marker.routine, marker.operand, args, count) : 0;
}

void host_register_driver_module(UBYTE module, DriverModule handler) {
    modules()[module] = handler;
}

ULONG host_export_helper(DriverHelper helper) {
    for (int i = 0; i < kHelpers; i++) {
        if (helpers[i] == helper || !helpers[i]) {
            helpers[i] = helper;
            return ULONG(i + 1);
        }
    }
    return 0;
}

ULONG host_call_helper(ULONG token) {
    if (token == 0 || token > ULONG(kHelpers) || !helpers[token - 1]) return 0;
    return helpers[token - 1]();
}

void sound_reset() {
    digital_driver_reset();
    music_driver_reset();
    mixer_reset();
}
