// The sound-driver registry: loaded driver modules under small handles,
// called only by function number through the function list each driver
// carries, and started and shut down the same way for both kinds.
#pragma once

#include "kalv/types.h"

#include <initializer_list>

#pragma pack(push, 1)
// The first bytes of a loaded driver image.
struct DriverHeader {
    ULONG functions; // linear address of the DriverFunction list
    char copy[4];    // "Copy"
};
static_assert(sizeof(DriverHeader) == 8);

struct DriverFunction {
    SLONG number;  // -1 ends the list
    ULONG routine; // linear address of the routine
};
static_assert(sizeof(DriverFunction) == 8);

// What function 100 describes; only these fields are read.
struct DriverDescriptor {
    ULONG version; // at most kDriverMaxVersion is accepted
    ULONG kind;    // kDriverDigital or kDriverXmidi
    char timbre_suffix[8];
    UWORD default_io;
    UWORD unused_io;
    UWORD default_irq;
    UWORD unused_irq;
    UWORD default_dma;
    UWORD unused_dma;
    ULONG parameter;    // handed to detection and initialisation unchanged
    SLONG service_rate; // Hz for function 103; -1 = none
};
static_assert(sizeof(DriverDescriptor) == 36);
static_assert(__builtin_offsetof(DriverDescriptor, default_io) == 16);
static_assert(__builtin_offsetof(DriverDescriptor, default_irq) == 20);
static_assert(__builtin_offsetof(DriverDescriptor, default_dma) == 24);
static_assert(__builtin_offsetof(DriverDescriptor, service_rate) == 32);
#pragma pack(pop)

constexpr ULONG kDriverMaxVersion = 215;
constexpr ULONG kDriverDigital    = 2;
constexpr ULONG kDriverXmidi      = 3;
constexpr int kDriverSlots        = 16;

// Function numbers.
enum : SLONG {
    kFnDescribe              = 100,
    kFnDetect                = 101,
    kFnInit                  = 102,
    kFnService               = 103,
    kFnShutdown              = 104,
    kFnDigitalSetSample      = 123,
    kFnDigitalSampleStatus   = 124,
    kFnDigitalStartSample    = 125,
    kFnDigitalStopSample     = 126,
    kFnDigitalPauseSample    = 127,
    kFnDigitalResumeSample   = 128,
    kFnDigitalPrepareSample  = 133,
    kFnMusicStateSize        = 150,
    kFnMusicRegisterSequence = 151,
    kFnMusicTimbreCacheSize  = 153,
    kFnMusicDefineCache      = 154,
    kFnMusicTimbreRequest    = 155,
    kFnMusicInstallTimbre    = 156,
    kFnMusicStartSequence    = 170,
    kFnMusicStopSequence     = 171,
    kFnMusicResumeSequence   = 173,
    kFnMusicSequenceStatus   = 174,
};

constexpr ULONG kSampleFinished  = 3;      // function 124
constexpr ULONG kSequencePlaying = 1;      // function 174
constexpr UWORD kNoTimbreRequest = 0xFFFF; // function 155

struct DriverEntry {
    ULONG functions;  // 0 = free
    SLONG timer_slot; // service routine's timer slot, -1 = none
    UBYTE initialised;
};
extern DriverEntry driver_registry[kDriverSlots];
// The program's data selector, saved for drivers and the timer interrupt.
extern UWORD driver_data_selector;

void InitDriverServices();
SLONG RegisterDriver(const UBYTE* image); // handle or -1
// The descriptor, or null when the driver gives none inside the arena.
DriverDescriptor* DescribeDriver(SLONG handle);
ULONG DetectDriverHardware(SLONG handle, ULONG io, ULONG irq, ULONG dma, ULONG parameter);
void InitDriver(SLONG handle, ULONG io, ULONG irq, ULONG dma, ULONG parameter);
void ShutdownDriver(SLONG handle, const char* text);
void ShutdownAllDrivers(const char* text);
// False, with a line on standard output that names the driver's file, when
// the descriptor asks for its service routine more often than the timer
// services can run one (kMaxTimerHz); the start-up then gives that kind of
// sound up as for any driver it cannot use.
bool ServiceRateUsable(const DriverDescriptor& descriptor, const char* file);
// Frees a registered entry again (the music start-up gives its entry back
// when it fails after registration).
void FreeDriverEntry(SLONG handle);

// Looks the number up in the driver's list and runs the routine with the
// handle and the arguments; 0 when the handle is not registered or the
// driver does not list the number.
ULONG CallDriverFunction(SLONG number, SLONG handle, std::initializer_list<ULONG> args = {});

// The one-line entry points of the digital and music functions.
void DigitalSetSample(SLONG handle, ULONG address, ULONG selector, ULONG driver_address);
ULONG DigitalSampleStatus(SLONG handle);
void DigitalStartSample(SLONG handle);
void DigitalStopSample(SLONG handle);
void DigitalPauseSample(SLONG handle);
void DigitalResumeSample(SLONG handle);
void DigitalPrepareSample(SLONG handle, ULONG address, ULONG selector);
ULONG MusicStateSize(SLONG handle);
SLONG MusicRegisterSequence(SLONG handle, ULONG image, ULONG sequence, ULONG state);
UWORD MusicTimbreCacheSize(SLONG handle);
void MusicDefineTimbreCache(SLONG handle, ULONG buffer, ULONG size);
UWORD MusicTimbreRequest(SLONG handle, SLONG sequence);
void MusicInstallTimbre(SLONG handle, ULONG bank, ULONG patch, ULONG timbre);
void MusicStartSequence(SLONG handle, SLONG sequence);
void MusicStopSequence(SLONG handle, SLONG sequence);
void MusicResumeSequence(SLONG handle, SLONG sequence);
ULONG MusicSequenceStatus(SLONG handle, SLONG sequence);
