// The sound-driver registry and the call by function number.
#include "library/drivers.h"

#include "library/files.h"
#include "library/timer_services.h"

#include "host/dpmi.h"
#include "host/machine.h"
#include "host/sound_drivers.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

// Free entries have no service slot.
DriverEntry driver_registry[kDriverSlots] = {
    {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0},
    {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0},
};
UWORD driver_data_selector;

namespace {

// A damaged list has no end marker; the walk gives up after this many entries.
constexpr int kMaxListEntries = 1024;
// The limit includes the driver's handle, which takes the first place, so a caller can pass at
// most seven arguments of its own.
constexpr int kMaxArguments   = 8;
// The flat arena has one data selector for everything.
constexpr UWORD kFlatDataSelector = 0x10;

// The timer services call plain routines without arguments; each registry
// entry has its own that runs that driver's service routine.
ULONG service_routine[kDriverSlots];

// N is fixed at compile time, so each slot gets a separate function whose address alone tells the
// timer which driver to serve. The routine is looked up when the timer fires, so
// service_routine[N] must be filled before the timer runs.
template <int N> void service_thunk() {
    host_call_driver(service_routine[N], nullptr, 0);
}

// Expands 0 to N-1 in order, so the index of a thunk in the array equals the driver handle it
// serves.
template <int... N> constexpr auto make_thunks(std::integer_sequence<int, N...>) {
    return std::array<TimerCallback, sizeof...(N)>{service_thunk<N>...};
}
constexpr auto service_thunks = make_thunks(std::make_integer_sequence<int, kDriverSlots>{});

// Puts back the state it found instead of simply enabling interrupts. Scopes can therefore nest:
// when ShutdownAllDrivers calls ShutdownDriver, the inner scope ends with interrupts still off.
struct InterruptsOff {
    bool was = host_disable_interrupts();
    ~InterruptsOff() { host_restore_interrupts(was); }
};

// The range test comes first, so a handle of -1 from a failed RegisterDriver never indexes the
// registry.
bool registered(SLONG handle) {
    return handle >= 0 && handle < kDriverSlots && driver_registry[handle].functions != 0;
}

// The routine the driver lists under `number`, or 0.
ULONG find_function(SLONG handle, SLONG number) {
    if (!registered(handle)) return 0;
    ULONG at = driver_registry[handle].functions;
    // The list address comes from the driver image, so each entry is checked against the arena
    // before it is read.
    for (int i = 0; i < kMaxListEntries && lin_range_ok(at, sizeof(DriverFunction)); i++) {
        DriverFunction f;
        std::memcpy(&f, lin_to_ptr(at), sizeof f);
        // Tested before the comparison, so a request for number -1 cannot match the end marker and
        // return its routine field.
        if (f.number == -1) break;
        if (f.number == number) return f.routine;
        at += sizeof f;
    }
    return 0;
}

} // namespace

// A result of 0 is ambiguous: the handle may be free, the number unlisted, or the routine itself
// may have returned 0.
ULONG CallDriverFunction(SLONG number, SLONG handle, std::initializer_list<ULONG> args) {
    ULONG routine = find_function(handle, number);
    if (routine == 0) return 0;
    ULONG argv[kMaxArguments] = {ULONG(handle)};
    int count                 = 1;
    // Arguments beyond the seventh are dropped. With {io, irq, dma, parameter} the routine
    // receives five values, the handle first.
    for (ULONG a : args)
        if (count < kMaxArguments) argv[count++] = a;
    return host_call_driver(routine, argv, count);
}

// Only clears the records: drivers still registered are not shut down, so this belongs before the
// first RegisterDriver.
void InitDriverServices() {
    InterruptsOff off;
    driver_data_selector = kFlatDataSelector;
    timer_clients        = 0;
    timer_busy           = 0;
    for (DriverEntry& e : driver_registry)
        e = {0, -1, 0};
}

// The image starts with the address of its function list, followed by the "Copy" mark at byte 4.
// Only that address is kept, so the image must stay in place while the driver is registered.
SLONG RegisterDriver(const UBYTE* image) {
    InterruptsOff off;
    if (!image || std::memcmp(image + 4, "Copy", 4) != 0) return -1;
    for (SLONG handle = 0; handle < kDriverSlots; handle++) {
        DriverEntry& e = driver_registry[handle];
        if (e.functions != 0) continue;
        e = {0, -1, 0};
        std::memcpy(&e.functions, image, 4);
        // The entry must already hold the function list here, because DescribeDriver finds its
        // routine through the registry. On refusal, setting functions back to 0 frees the slot.
        const DriverDescriptor* d = DescribeDriver(handle);
        if (!d || d->version > kDriverMaxVersion) {
            e.functions = 0;
            return -1;
        }
        return handle;
    }
    return -1;
}

// The result points into the driver's own memory and is not a copy. Each call runs the driver's
// describe function again.
DriverDescriptor* DescribeDriver(SLONG handle) {
    ULONG address =
        CallDriverFunction(kFnDescribe, handle, {host_export_helper(GetTimerChipDivisor)});
    if (!lin_range_ok(address, sizeof(DriverDescriptor))) return nullptr;
    return reinterpret_cast<DriverDescriptor*>(lin_to_ptr(address));
}

ULONG DetectDriverHardware(SLONG handle, ULONG io, ULONG irq, ULONG dma, ULONG parameter) {
    return CallDriverFunction(kFnDetect, handle, {io, irq, dma, parameter});
}

void InitDriver(SLONG handle, ULONG io, ULONG irq, ULONG dma, ULONG parameter) {
    if (!registered(handle)) return;
    InterruptsOff off;
    DriverEntry& e            = driver_registry[handle];
    const DriverDescriptor* d = DescribeDriver(handle);
    ULONG service             = find_function(handle, kFnService);
    // A rate of 0 or below asks for no service (and 0 would divide by zero).
    if (d && d->service_rate > 0 && service != 0) {
        // Stored before the timer is registered, since the thunk reads it when it fires.
        service_routine[handle] = service;
        e.timer_slot            = RegisterTimer(service_thunks[handle]);
        if (e.timer_slot >= 0) SetTimerFrequency(e.timer_slot, ULONG(d->service_rate));
    }
    CallDriverFunction(kFnInit, handle, {io, irq, dma, parameter});
    e.initialised = 1;
    // Started last, so the timer does not call the service routine before the driver's init
    // function has returned.
    if (e.timer_slot >= 0) StartTimer(e.timer_slot);
}

bool ServiceRateUsable(const DriverDescriptor& d, const char* file) {
    // The cast keeps the comparison signed: a rate of -1 passes as "no service", where an unsigned
    // comparison would see 4294967295 and refuse it.
    if (d.service_rate <= SLONG(kMaxTimerHz)) return true;
    std::printf("%s is damaged: it asks for its service %ld times a second, more than %lu\n", file,
                long(d.service_rate), static_cast<unsigned long>(kMaxTimerHz));
    return false;
}

// Clearing the initialised flag makes a second call do nothing. The entry stays registered, so the
// driver can be initialised again.
void ShutdownDriver(SLONG handle, const char* text) {
    if (!registered(handle) || !driver_registry[handle].initialised) return;
    InterruptsOff off;
    DriverEntry& e = driver_registry[handle];
    e.initialised  = 0;
    ReleaseTimer(e.timer_slot);
    e.timer_slot = -1;
    // The driver reads the text at a linear address: hand it a copy in the arena.
    ULONG length = text ? ULONG(std::strlen(text) + 1) : 0;
    UBYTE* copy  = text ? MyAlloc(length) : nullptr;
    if (copy) std::memcpy(copy, text, length);
    // The copy is freed right after this call, so the text is valid for the driver only while its
    // shutdown function runs.
    CallDriverFunction(kFnShutdown, handle, {ptr_to_lin(copy)});
    MyFree(copy, length);
}

// Timers are released here even for registered drivers that were never initialised, which
// ShutdownDriver skips. The last step also releases timers that belong to no driver.
void ShutdownAllDrivers(const char* text) {
    InterruptsOff off;
    for (SLONG handle = 0; handle < kDriverSlots; handle++) {
        if (!registered(handle)) continue;
        ReleaseTimer(driver_registry[handle].timer_slot);
        driver_registry[handle].timer_slot = -1;
        ShutdownDriver(handle, text);
    }
    ReleaseAllTimers();
}

// Forgets the record only, including its timer slot; a driver that has been initialised needs
// ShutdownDriver first.
void FreeDriverEntry(SLONG handle) {
    if (handle >= 0 && handle < kDriverSlots) driver_registry[handle] = {0, -1, 0};
}

void DigitalSetSample(SLONG h, ULONG address, ULONG selector, ULONG driver_address) {
    CallDriverFunction(kFnDigitalSetSample, h, {address, selector, driver_address, 0xFFFFFFFFu});
}
ULONG DigitalSampleStatus(SLONG h) {
    return CallDriverFunction(kFnDigitalSampleStatus, h);
}
void DigitalStartSample(SLONG h) {
    CallDriverFunction(kFnDigitalStartSample, h);
}
void DigitalStopSample(SLONG h) {
    CallDriverFunction(kFnDigitalStopSample, h);
}
void DigitalPauseSample(SLONG h) {
    CallDriverFunction(kFnDigitalPauseSample, h);
}
void DigitalResumeSample(SLONG h) {
    CallDriverFunction(kFnDigitalResumeSample, h);
}
void DigitalPrepareSample(SLONG h, ULONG address, ULONG selector) {
    CallDriverFunction(kFnDigitalPrepareSample, h, {address, selector, 0xFFFFFFFFu});
}
ULONG MusicStateSize(SLONG h) {
    return CallDriverFunction(kFnMusicStateSize, h);
}
SLONG MusicRegisterSequence(SLONG h, ULONG image, ULONG sequence, ULONG state) {
    return SLONG(CallDriverFunction(kFnMusicRegisterSequence, h, {image, sequence, state, 0}));
}
UWORD MusicTimbreCacheSize(SLONG h) {
    return UWORD(CallDriverFunction(kFnMusicTimbreCacheSize, h));
}
void MusicDefineTimbreCache(SLONG h, ULONG buffer, ULONG size) {
    CallDriverFunction(kFnMusicDefineCache, h, {buffer, size});
}
// Cut to 16 bits to compare with kNoTimbreRequest: a routine returning 0xFFFFFFFF gives 0xFFFF
// here.
UWORD MusicTimbreRequest(SLONG h, SLONG sequence) {
    return UWORD(CallDriverFunction(kFnMusicTimbreRequest, h, {ULONG(sequence)}));
}
void MusicInstallTimbre(SLONG h, ULONG bank, ULONG patch, ULONG timbre) {
    CallDriverFunction(kFnMusicInstallTimbre, h, {bank, patch, timbre});
}
void MusicStartSequence(SLONG h, SLONG s) {
    CallDriverFunction(kFnMusicStartSequence, h, {ULONG(s)});
}
void MusicStopSequence(SLONG h, SLONG s) {
    CallDriverFunction(kFnMusicStopSequence, h, {ULONG(s)});
}
void MusicResumeSequence(SLONG h, SLONG s) {
    CallDriverFunction(kFnMusicResumeSequence, h, {ULONG(s)});
}
// A driver that does not list this function gives 0, which differs from kSequencePlaying and so
// reads as not playing.
ULONG MusicSequenceStatus(SLONG h, SLONG s) {
    return CallDriverFunction(kFnMusicSequenceStatus, h, {ULONG(s)});
}
