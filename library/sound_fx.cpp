// Digital sound effects: the digital driver's start-up, the sample banks, and
// the request scheduler that starts at most one sample per mission frame.
#include "library/drivers.h"
#include "library/files.h"
#include "library/lx_loader.h"
#include "library/sound.h"
#include "library/sprite.h"

#include "host/dpmi.h"
#include "host/sound_digital.h"

#include <cstdio>
#include <cstring>

// Brings up a digital driver, prepares the loaded bank for it and starts samples through the
// handle kept in digital_driver. A bank's records hold file offsets until PrepareSampleBank turns
// them into addresses, so ReportDamagedSamples has to run before it and playing after it. Requests
// wait in one slot per sample number until ServeSoundRequests weighs them against the two current
// priorities. PlaySample goes round both the slots and the priorities.
SoundRequest sound_requests[kSoundRequests];
// Both describe the scheduler's last winner; a sample priority of 0 lets a request for any sample
// of non-zero priority win.
UBYTE current_sample_priority;
UBYTE current_request_priority;

UBYTE effects_available;
UBYTE effects_on     = 1;
SLONG digital_driver = -1;

UBYTE* sample_data;
UBYTE* sample_table;
UBYTE* sample_table_end;

namespace {

constexpr const char* kDigitalDriverFile = "data/gamedg.dll";

bool audible() {
    return effects_available && effects_on;
}

// Checks nothing: callers make sure that effects are audible and that the record belongs to a
// prepared bank.
void play(const SampleRecord& r) {
    DigitalSetSample(digital_driver, r.address, driver_data_selector, r.driver_address);
    DigitalStartSample(digital_driver);
}

// The intro's build says on the console why its effects stay silent; the
// game's says nothing.
bool reporting = false;

void report(const char* text) {
    if (reporting) std::printf("%s", text);
}

// Returns 0 so that a failing start-up step can report, shut down and leave in one statement.
UBYTE give_up(const char* message) {
    report(message);
    ShutdownAllDrivers(nullptr);
    return 0;
}

} // namespace

SampleRecord* sample_record(SLONG sample) {
    // Record 0 is never handed out, so sample numbers start at 1 and 0 can mean "none". A table of
    // 320 bytes holds 10 records, of which 1 to 9 are valid; the null after the last one ends the
    // loops over the bank.
    if (!sample_table || sample_table_end <= sample_table || sample <= 0) return nullptr;
    size_t count = size_t(sample_table_end - sample_table) / sizeof(SampleRecord);
    if (size_t(sample) >= count) return nullptr;
    return reinterpret_cast<SampleRecord*>(sample_table) + sample;
}

UBYTE SetupDigitalSound(UWORD irq, UWORD dma, UWORD io, bool report_failures) {
    reporting = report_failures;
    InitDriverServices();
    // The driver file is read whole and laid out; the image stays for the run.
    ULONG length = 0;
    UBYTE* file  = LoadWholeFile(kDigitalDriverFile, &length);
    if (!file) return 0;
    UBYTE* image = LoadLxImage({file, length}, kLxFromMemory | kLxAllocate, nullptr);
    MyFree(file, length);
    if (!image) {
        report("Driver DRIVER not found\n");
        return 0;
    }
    SLONG handle = RegisterDriver(image);
    if (handle == -1) return give_up("Driver DRIVER not compatible with linked API version.\n");
    const DriverDescriptor* d = DescribeDriver(handle);
    if (!d || d->kind != kDriverDigital) return give_up("DRIVER is not a digital sound driver.\n");
    if (!ServiceRateUsable(*d, kDigitalDriverFile)) return give_up("");
    if (irq == 0) irq = d->default_irq;
    if (dma == 0) dma = d->default_dma;
    if (io == 0) io = d->default_io;
    if (!DetectDriverHardware(handle, io, irq, dma, d->parameter)) {
        if (reporting) {
            std::printf("Sound hardware not found. checked IRQ[%d]\n", int(irq));
            std::printf("                          checked DMA[%d]\n", int(dma));
            std::printf("                          checked IO [%d]\n", int(io));
        }
        return give_up("");
    }
    InitDriver(handle, io, irq, dma, d->parameter);
    // Stored only once every check has passed, so a failed start leaves the earlier handle value
    // in place.
    digital_driver = handle;
    return 1;
}

void ReportDamagedSamples(const LoadFiles* bank) {
    if (!effects_available || !sample_data || !sample_record(1)) return;
    const ULONG data_length = bank[0].SLength;
    int damaged             = 0;
    size_t entries          = 0;
    for (SLONG s = 1; const SampleRecord* r = sample_record(s); s++, entries++) {
        DigitalSampleHeader h{};
        // The first test keeps the unsigned subtraction from wrapping: with 100 bytes of data, an
        // offset of 120 would otherwise seem to leave a huge remainder.
        const bool has_head = r->address <= data_length && data_length - r->address >= sizeof h;
        if (has_head) std::memcpy(&h, sample_data + r->address, sizeof h);
        const bool whole = has_head && digital_sample_head_ok(h) &&
                           h.length <= data_length - r->address - sizeof h;
        damaged += !whole;
    }
    ReportDamagedEntries(bank[1].FName, damaged, entries, "not played");
}

void PrepareSampleBank() {
    if (!effects_available) return;
    ULONG base = ptr_to_lin(sample_data);
    for (SLONG s = 1; SampleRecord* r = sample_record(s); s++) {
        // Adds the base in place, so this must run exactly once for each loaded bank; a second run
        // would add it twice.
        r->address += base;
        // An address of 0x12340 becomes 0x12340000, which reads as segment 1234h, offset 0. The
        // shift loses no bits only for addresses below 1 MB.
        r->driver_address = r->address << 12;
        DigitalPrepareSample(digital_driver, r->address, driver_data_selector);
    }
}

void ClearSoundRequests() {
    for (SoundRequest& r : sound_requests)
        r.pending = 0;
}

void RequestSound(SLONG sample, UBYTE priority) {
    // The upper bound protects the slot array, as a bank may hold more records than there are
    // slots; sample_record turns away zero and negative numbers.
    const SampleRecord* r = sample < kSoundRequests ? sample_record(sample) : nullptr;
    if (!r || r->priority == 0) return;
    SoundRequest& q = sound_requests[sample];
    // Repeated requests for one sample merge into a single slot that keeps the highest priority.
    if (q.pending && q.priority >= priority) return;
    q.pending  = 1;
    q.priority = priority;
}

void ServeSoundRequests() {
    if (!audible()) return;
    if (DigitalSampleStatus(digital_driver) == kSampleFinished) current_sample_priority = 0;
    SLONG best = 0;
    for (SLONG s = 1; s < kSoundRequests; s++) {
        SoundRequest& q = sound_requests[s];
        if (!q.pending) continue;
        // A request lasts for one serving: losers are dropped, not kept for the next frame.
        q.pending--;
        const SampleRecord* r = sample_record(s);
        if (!r) continue; // the bank was replaced since the request
        // The current priorities are raised as the loop goes, so each candidate meets the best so
        // far as well as the sound playing. Over a playing priority of 5, a sample of 4 loses and
        // one of 6 wins; a later 6 replaces it if its flag is clear, or else only with a higher
        // request priority.
        bool wins = r->priority > current_sample_priority ||
                    (r->priority == current_sample_priority &&
                     (!r->flag || q.priority > current_request_priority));
        if (!wins) continue;
        best                     = s;
        current_sample_priority  = r->priority;
        current_request_priority = q.priority;
    }
    if (best == 0) return;
    play(*sample_record(best));
    sound_requests[best].pending = 0;
}

void PlaySample(SLONG sample) {
    if (!audible()) return;
    if (const SampleRecord* r = sample_record(sample)) play(*r);
}

void CancelSound() {
    if (effects_available) DigitalStopSample(digital_driver);
    // Cleared even without a driver, so that the stopped sound no longer holds back later
    // requests; StopSound leaves both priorities standing.
    current_sample_priority  = 0;
    current_request_priority = 0;
}

void StopSound() {
    if (effects_available) DigitalStopSample(digital_driver);
}

void PauseSound() {
    if (audible()) DigitalPauseSample(digital_driver);
}

void ResumeSound() {
    if (audible()) DigitalResumeSample(digital_driver);
}

void ResetDigitalSound() {
    if (effects_available) ShutdownAllDrivers(nullptr);
}
