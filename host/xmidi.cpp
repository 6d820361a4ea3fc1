// XMIDI image parsing and the sequencer.
#include "host/xmidi.h"

#include <cstring>

namespace {

// Pulls one sequence out of an XMIDI image and plays it tick by tick. xmidi_sequence walks the
// nested chunks through read_chunk and copies the chosen form's events and timbres out, so the
// image isn't needed during play. XmidiPlayer then reads those bytes at pos_: interval bytes push
// next_ ahead, and tick runs events until next_ passes now_. Notes wait in notes_ until their off
// time, since their ends come from durations and not just from note-off events.
ULONG be32(const UBYTE* p) {
    return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
}

// One IFF chunk inside [begin, end): its id, its data and where the next one starts.
struct Chunk {
    const UBYTE* id;
    const UBYTE* data;
    size_t size;
    const UBYTE* next;
};

bool read_chunk(const UBYTE* at, const UBYTE* end, Chunk& c) {
    if (at > end || size_t(end - at) < 8) return false;
    c.id   = at;
    c.size = be32(at + 4);
    c.data = at + 8;
    // Compares sizes before forming a pointer, so a huge size field can't carry data + size past
    // the image.
    if (c.size > size_t(end - c.data)) return false;
    // Chunks are padded to even length: size 5 advances 6 bytes. If the last pad byte is absent,
    // next is clamped to end.
    size_t padded = c.size + (c.size & 1);
    c.next        = padded > size_t(end - c.data) ? end : c.data + padded;
    return true;
}

bool is(const UBYTE* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

// One "FORM" "XMID" body: its TIMB and EVNT chunks.
bool read_xmid_form(const Chunk& form, XmidiSequence& out) {
    if (form.size < 4 || !is(form.data, "XMID")) return false;
    const UBYTE* end = form.data + form.size;
    bool have_events = false;
    Chunk c;
    // A malformed chunk only stops the walk; the form still counts if an EVNT came before it.
    for (const UBYTE* at = form.data + 4; at < end && read_chunk(at, end, c); at = c.next) {
        if (is(c.id, "TIMB")) {
            if (c.size < 2) return false;
            // This count is little-endian, unlike the chunk sizes. Three timbres need 2 + 2 * 3 =
            // 8 bytes.
            size_t n = size_t(c.data[0]) | size_t(c.data[1]) << 8;
            if (2 + 2 * n > c.size) return false;
            out.timbres.clear();
            for (size_t i = 0; i < n; i++)
                out.timbres.push_back({c.data[2 + 2 * i], c.data[3 + 2 * i]});
        } else if (is(c.id, "EVNT")) {
            out.events.assign(c.data, c.data + c.size);
            have_events = true;
        }
    }
    return have_events;
}

} // namespace

bool xmidi_sequence(const UBYTE* image, size_t size, int index, XmidiSequence& out) {
    out = {};
    if (!image || index < 0) return false;
    const UBYTE* end = image + size;
    Chunk c;
    if (!read_chunk(image, end, c) || c.size < 4) return false;
    if (is(c.id, "FORM") && is(c.data, "XMID")) return index == 0 && read_xmid_form(c, out);
    if (!is(c.id, "FORM") || !is(c.data, "XDIR")) return false;
    Chunk cat;
    if (!read_chunk(c.next, end, cat) || !is(cat.id, "CAT ") || cat.size < 4 ||
        !is(cat.data, "XMID"))
        return false;
    const UBYTE* cat_end = cat.data + cat.size;
    int n                = 0;
    for (const UBYTE* at = cat.data + 4; at < cat_end && read_chunk(at, cat_end, c); at = c.next) {
        // Only FORM chunks advance n, so index 1 means the second FORM whatever lies between.
        if (!is(c.id, "FORM")) continue;
        if (n++ == index) return read_xmid_form(c, out);
    }
    return false;
}

// Forgets sounding notes without sending their note-offs; call silence first if any are still on.
void XmidiPlayer::rewind() {
    pos_   = 0;
    now_   = 0;
    next_  = 0;
    ended_ = events_.empty();
    notes_.clear();
    loops_.clear();
}

// Takes seven bits per byte, high bits first: 81h 48h gives 1 * 128 + 72 = 200. A fourth byte with
// its top bit still set fails.
bool XmidiPlayer::read_vlq(unsigned long& value) {
    value = 0;
    for (int i = 0; i < 4; i++) {
        if (pos_ >= events_.size()) return false;
        UBYTE b = events_[pos_++];
        value   = value << 7 | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

void XmidiPlayer::end_track(XmidiOutput& out) {
    ended_ = true;
    silence(out);
}

void XmidiPlayer::silence(XmidiOutput& out) {
    for (const auto& n : notes_)
        out.note_off(n.channel, n.note);
    notes_.clear();
}

// Runs the event (or interval) at the read position.
void XmidiPlayer::run_event(XmidiOutput& out) {
    UBYTE status = events_[pos_];
    if (status < 0x80) {
        // Adds to next_, not now_, so delays build on the scheduled time: 127, 127, 10 makes 264
        // ticks.
        while (pos_ < events_.size() && events_[pos_] < 0x80)
            next_ += events_[pos_++];
        return;
    }
    pos_++;
    int ch    = status & 0x0F;
    auto need = [&](size_t n) { return events_.size() - pos_ >= n; };
    switch (status & 0xF0) {
    case 0x80:
        if (!need(2)) return end_track(out);
        out.note_off(ch, events_[pos_] & 0x7F);
        pos_ += 2;
        return;
    case 0x90: {
        if (!need(2)) return end_track(out);
        int note = events_[pos_] & 0x7F, velocity = events_[pos_ + 1] & 0x7F;
        pos_ += 2;
        unsigned long duration;
        // Read before the velocity test, so that a silent note's duration is still stepped over.
        if (!read_vlq(duration)) return end_track(out);
        if (velocity == 0) return;
        out.note_on(ch, note, velocity);
        notes_.push_back({ch, note, now_ + (duration ? duration : 1)});
        return;
    }
    case 0xA0:
    case 0xE0: // aftertouch and pitch bend: not used by the FM voices
        if (!need(2)) return end_track(out);
        pos_ += 2;
        return;
    case 0xB0: {
        if (!need(2)) return end_track(out);
        int number = events_[pos_] & 0x7F, value = events_[pos_ + 1] & 0x7F;
        pos_ += 2;
        // A fifth nested 116 fails this test and goes to the output as an ordinary controller.
        if (number == 116 && loops_.size() < 4) {
            loops_.push_back({pos_, value});
        } else if (number == 117 && !loops_.empty() && value >= 64) {
            Loop& l = loops_.back();
            // Count 3 plays the body three times: 117 leaves 2, then 1, and jumps back, then
            // reaches 0 and drops the loop. Zero is never decremented.
            if (l.count == 0 || --l.count > 0)
                pos_ = l.start;
            else
                loops_.pop_back();
        } else {
            out.controller(ch, number, value);
        }
        return;
    }
    case 0xC0:
        if (!need(1)) return end_track(out);
        out.program(ch, events_[pos_++] & 0x7F);
        return;
    case 0xD0:
        if (!need(1)) return end_track(out);
        pos_++;
        return;
    default: break;
    }
    unsigned long length;
    if (status == 0xF0 || status == 0xF7) {
        if (!read_vlq(length) || length > events_.size() - pos_) return end_track(out);
        pos_ += length;
    } else if (status == 0xFF) {
        if (!need(1)) return end_track(out);
        UBYTE type = events_[pos_++];
        // End of track is tested first, so its length byte needn't be present.
        if (type == 0x2F || !read_vlq(length) || length > events_.size() - pos_)
            return end_track(out);
        pos_ += length;
    } else {
        end_track(out);
    }
}

bool XmidiPlayer::tick(XmidiOutput& out) {
    if (ended_) return false;
    // Due notes end before new events run, so a note struck again on this tick isn't cut off by
    // its predecessor.
    for (size_t i = 0; i < notes_.size();) {
        if (notes_[i].off <= now_) {
            out.note_off(notes_[i].channel, notes_[i].note);
            // The last note fills the gap, and i stays put so that it is tested too.
            notes_[i] = notes_.back();
            notes_.pop_back();
        } else {
            i++;
        }
    }
    // A loop without intervals would never let time pass: a bounded number of
    // events per tick ends such a sequence.
    for (int budget = 0; !ended_ && next_ <= now_; budget++) {
        if (pos_ >= events_.size() || budget == 65536) {
            end_track(out);
            break;
        }
        run_event(out);
    }
    now_++;
    return !ended_;
}
