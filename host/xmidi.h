// XMIDI: the sequences of an XMIDI image and a sequencer that plays one of
// them at 120 ticks a second.
//
// An image is an IFF file: "FORM" "XDIR" (an INFO chunk with the sequence
// count) followed by "CAT " "XMID" holding one "FORM" "XMID" per sequence, or
// a single "FORM" "XMID". Each sequence has an optional "TIMB" chunk (the
// timbres it needs as patch, bank pairs) and an "EVNT" chunk: MIDI events
// without running status, each preceded by interval bytes (values below 80h,
// summed) and note-ons carrying their duration as a variable-length number.
// Controller 114 selects the patch bank, 116 opens a loop (count, 0 =
// forever) and 117 closes it.
#pragma once

#include "kalv/types.h"

#include <cstddef>
#include <vector>

struct XmidiTimbre {
    UBYTE patch;
    UBYTE bank;
};

struct XmidiSequence {
    std::vector<UBYTE> events;
    std::vector<XmidiTimbre> timbres;
};

// Sequence `index` of the image. False when the image is damaged or ends
// before that sequence.
bool xmidi_sequence(const UBYTE* image, size_t size, int index, XmidiSequence& out);

// Where the sequencer's events go.
class XmidiOutput {
  public:
    virtual ~XmidiOutput()                                      = default;
    virtual void note_on(int channel, int note, int velocity)   = 0;
    virtual void note_off(int channel, int note)                = 0;
    virtual void program(int channel, int program)              = 0;
    virtual void controller(int channel, int number, int value) = 0;
};

class XmidiPlayer {
  public:
    XmidiPlayer() = default;
    explicit XmidiPlayer(std::vector<UBYTE> events) : events_(std::move(events)) {}
    void rewind();
    // One tick: ends the notes that are due, then runs the events of this
    // moment. Returns false once the sequence has ended.
    bool tick(XmidiOutput& out);
    // Ends every sounding note at once (the sequence is stopped).
    void silence(XmidiOutput& out);
    bool ended() const { return ended_; }

  private:
    struct Note {
        int channel, note;
        unsigned long off;
    };
    struct Loop {
        size_t start;
        int count; // 0: forever
    };
    bool read_vlq(unsigned long& value);
    void run_event(XmidiOutput& out);
    void end_track(XmidiOutput& out);

    std::vector<UBYTE> events_;
    size_t pos_        = 0;
    unsigned long now_ = 0, next_ = 0;
    bool ended_ = false;
    std::vector<Note> notes_;
    std::vector<Loop> loops_;
};
