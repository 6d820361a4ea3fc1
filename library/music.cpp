// Music: the music driver's start-up with its sequences and timbres, and the
// one current track.
#include "library/music.h"

#include "library/drivers.h"
#include "library/files.h"
#include "library/lx_loader.h"
#include "library/sound.h"

#include "host/dos.h"
#include "host/dpmi.h"

#include <cstdio>
#include <cstring>
#include <string>

// Stays -1 until SetupMusic has succeeded completely; a start-up that fails never stores its
// handle here.
SLONG music_driver                         = -1;
SLONG music_sequences[kMusicSequenceSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
MusicBuild music_build                     = kGameMusic;
SBYTE current_track                        = -1;
UBYTE music_available;
UBYTE music_on = 1;

namespace {

constexpr const char* kTimbreLibrary = "DATA/SAMPLE.";
// Compared with the bank byte of an index entry, so bank 0xFF can never be looked up.
constexpr UBYTE kIndexEnd            = 0xFF;
// Patch, bank, then a four-byte offset into the library, lowest byte first.
constexpr int kIndexEntryBytes       = 6;

// Both flags must be set: the driver has to run and the player has to want music.
bool audible() {
    return music_available && music_on;
}

// A track outside the table gives -1 instead of reading past music_sequences.
SLONG sequence_of(SLONG track) {
    return track >= 0 && track < kMusicSequenceSlots ? music_sequences[track] : -1;
}

// The intro's build tells the player why its music stays silent.
template <typename... Args> void report(const char* format, Args... args) {
    if (music_build.report) std::printf(format, args...);
}
void report(const char* text) {
    if (music_build.report) std::printf("%s", text);
}

// The raw file is needed only while the image is built from it, and it is freed with the very
// length LoadWholeFile reported. The caller receives the image alone.
UBYTE* load_driver(const char* name) {
    ULONG length = 0;
    UBYTE* file  = LoadWholeFile(name, &length);
    if (!file) return nullptr;
    UBYTE* image = LoadLxImage({file, length}, kLxFromMemory | kLxAllocate, nullptr);
    MyFree(file, length);
    return image;
}

// The library's name: the fixed stem and the suffix the descriptor names.
std::string library_name(const DriverDescriptor& d) {
    // strnlen stops at the field's size, so a suffix that fills the field without a closing zero
    // is still read correctly.
    return kTimbreLibrary +
           std::string(d.timbre_suffix, strnlen(d.timbre_suffix, sizeof d.timbre_suffix));
}

// Registers the tracks and installs every timbre they ask for; false when
// memory runs out or a timbre is missing.
bool register_tracks(SLONG handle, ULONG image, ULONG state_size, int library,
                     const std::string& name) {
    // All slots are cleared first, so that those beyond the last registered track read as -1.
    for (SLONG& s : music_sequences)
        s = -1;
    const int tracks =
        music_build.sequences < kMusicSequenceSlots ? music_build.sequences : kMusicSequenceSlots;
    for (int track = 0; track < tracks; track++) {
        UBYTE* state = MyAlloc(state_size);
        if (!state) return false;
        SLONG sequence = MusicRegisterSequence(handle, image, ULONG(track), ptr_to_lin(state));
        music_sequences[track] = sequence;
        // Running out of sequences is not a failure. With a file of three, slots 0 to 2 hold
        // handles, track 3 gets -1 and has its state block freed, and the start-up goes on.
        if (sequence == -1) {
            MyFree(state, state_size);
            return true;
        }
        // The driver names one timbre at a time; installing it must come before the next question,
        // until no request is left.
        for (;;) {
            UWORD request = MusicTimbreRequest(handle, sequence);
            if (request == kNoTimbreRequest) break;
            // The bank is the high byte and the patch the low one: 0x0205 asks for bank 2, patch
            // 5.
            UBYTE bank = UBYTE(request >> 8), patch = UBYTE(request & 0xFF);
            UBYTE* timbre = LoadTimbre(library, bank, patch);
            if (!timbre) {
                report("Timbre bank %u, patch %u not found ", unsigned(bank), unsigned(patch));
                report("in Global Timbre Library %s\n", name.c_str());
                return false;
            }
            // The block begins with its own length, low byte first, which is the size LoadTimbre
            // allocated and so the size MyFree must be told.
            ULONG length = ULONG(timbre[0] | timbre[1] << 8);
            MusicInstallTimbre(handle, bank, patch, ptr_to_lin(timbre));
            MyFree(timbre, length);
        }
    }
    return true;
}

// Everything after the registry entry was taken: on failure the driver is
// shut down and its entry given back.
bool start_music(SLONG handle, const char* music_file, const char* driver_file, UWORD irq,
                 UWORD dma, UWORD io) {
    const DriverDescriptor* d = DescribeDriver(handle);
    // The kind is checked before any hardware is touched, as a driver of another kind cannot take
    // the music calls below.
    if (!d || d->kind != kDriverXmidi) {
        report("Driver %s not an XMIDI driver.\n", driver_file);
        return false;
    }
    if (!ServiceRateUsable(*d, driver_file)) return false;
    // Zero means the caller made no choice; each setting falls back on its own, so a given io can
    // go with a default irq.
    if (irq == 0) irq = d->default_irq;
    if (dma == 0) dma = d->default_dma;
    if (io == 0) io = d->default_io;
    if (!DetectDriverHardware(handle, io, irq, dma, d->parameter)) {
        report("Sound hardware not found.\n");
        return false;
    }
    InitDriver(handle, io, irq, dma, d->parameter);
    ULONG state_size = MusicStateSize(handle);
    ULONG length     = 0;
    UBYTE* image     = LoadWholeFile(music_file, &length); // stays for the driver
    if (!image) {
        report("Can't load XMIDI file %s.\n", music_file);
        return false;
    }
    std::string name = library_name(*d);
    // A size of 0 means the driver wants no cache, and the step is skipped.
    if (UWORD cache_size = MusicTimbreCacheSize(handle)) {
        UBYTE* cache = MyAlloc(cache_size);
        if (!cache) return false;
        MusicDefineTimbreCache(handle, ptr_to_lin(cache), cache_size);
    }
    // A library that does not open is no error yet. LoadTimbre returns null for the negative
    // handle, so the start-up fails only if a track really asks for a timbre.
    int library = dos_open(name.c_str(), kOpenRead);
    bool ok     = register_tracks(handle, ptr_to_lin(image), state_size, library, name);
    if (library >= 0) dos_close(library);
    return ok;
}

} // namespace

// Searches the index from the start of the file on each call, so the handle's position beforehand
// does not matter. A short read or the end mark means the timbre is not there.
UBYTE* LoadTimbre(int library, UBYTE bank, UBYTE patch) {
    if (library < 0 || dos_seek(library, 0, kSeekSet) != 0) return nullptr;
    ULONG offset = 0;
    for (;;) {
        UBYTE entry[kIndexEntryBytes];
        if (dos_read(library, entry, kIndexEntryBytes) != kIndexEntryBytes) return nullptr;
        if (entry[1] == kIndexEnd) return nullptr;
        if (entry[0] == patch && entry[1] == bank) {
            // Bytes 00 02 01 00 give 0x00010200, or 66048. The top byte is widened before its
            // shift, because 0x80 or more shifted by 24 would overflow an int.
            offset = ULONG(entry[2] | entry[3] << 8 | entry[4] << 16) | ULONG(entry[5]) << 24;
            break;
        }
    }
    UBYTE word[2];
    // The seek takes a signed offset, so anything above 0x7FFFFFFF is refused before the cast
    // could make it negative.
    if (offset > 0x7FFFFFFFu || dos_seek(library, SLONG(offset), kSeekSet) != SLONG(offset) ||
        dos_read(library, word, 2) != 2)
        return nullptr;
    ULONG length = ULONG(word[0] | word[1] << 8);
    if (length < 2) return nullptr; // a length must count its own two bytes
    UBYTE* block = MyAlloc(length);
    if (!block) return nullptr;
    // The length word goes back in front of the data, so that the block carries the size needed to
    // free it.
    std::memcpy(block, word, 2);
    if (dos_read(library, block + 2, length - 2) != SLONG(length - 2)) {
        MyFree(block, length);
        return nullptr;
    }
    return block;
}

// Once the driver is registered, every failure must pass through the shutdown and the release of
// its entry. music_available is not set here, and the playing functions stay silent until it is.
UBYTE SetupMusic(const char* music_file, const char* driver_file, UWORD irq, UWORD dma, UWORD io) {
    if (digital_driver < 0) InitDriverServices(); // the digital start-up did not run it
    UBYTE* image = load_driver(driver_file);
    if (!image) {
        report("Driver %s not found\n", driver_file);
        return 0;
    }
    SLONG handle = RegisterDriver(image);
    if (handle == -1) {
        report("Driver %s not compatible with linked API version.\n", driver_file);
        return 0;
    }
    if (!start_music(handle, music_file, driver_file, irq, dma, io)) {
        ShutdownDriver(handle, nullptr);
        FreeDriverEntry(handle);
        return 0;
    }
    music_driver  = handle;
    current_track = -1;
    return 1;
}

void PlayMusic(SLONG track) {
    // With music off the track is also forgotten, so asking for the same one after music is back
    // on starts it instead of returning early below.
    if (!audible()) {
        if (current_track != -1) MusicStopSequence(music_driver, sequence_of(current_track));
        current_track = -1;
        return;
    }
    // A paused track is still the current one, so without restart_current this call does not set
    // it going again; ResumeMusic does.
    if (track == current_track && !music_build.restart_current) return;
    if (current_track != -1) MusicStopSequence(music_driver, sequence_of(current_track));
    current_track = SBYTE(track);
    MusicStartSequence(music_driver, sequence_of(track));
}

void StopMusic() {
    if (!audible() || current_track == -1) return;
    MusicStopSequence(music_driver, sequence_of(current_track));
    // If the number is kept, ResumeMusic can still act on the stopped track.
    if (!music_build.stop_keeps_current) current_track = -1;
}

// Leaves current_track alone, as ResumeMusic needs it to find the sequence.
void PauseMusic() {
    if (audible() && current_track != -1)
        MusicStopSequence(music_driver, sequence_of(current_track));
}

void ResumeMusic() {
    if (audible() && current_track != -1)
        MusicResumeSequence(music_driver, sequence_of(current_track));
}

// Asks the driver, since current_track stays set through a pause.
UBYTE IsMusicPlaying() {
    if (!audible() || current_track == -1) return 0;
    return MusicSequenceStatus(music_driver, sequence_of(current_track)) == kSequencePlaying;
}

// Goes through the shutdown of all drivers, not just music_driver.
void ResetMusic() {
    if (music_available) ShutdownAllDrivers("BYE FOLKS");
}
