// The input script: parsing, and playing it as a machine device.
#include "host/script.h"

#include "host/chain.h"
#include "host/keyboard.h"
#include "host/machine.h"
#include "host/machine_detail.h"
#include "host/mouse.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace {

// Far enough for any run (about 160 days), small enough that the clock of a
// tick cannot overflow.
constexpr uint64_t kMaxTick = 1000000000;

// The words are views into the line, so they last only as long as the script's text. Runs of
// blanks and tabs give no empty words.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole string must be the number: from_chars skips no blanks and takes no plus sign, and the
// end test refuses "12x". A value too large for T is an error and does not wrap.
template <typename T> bool parse_number(std::string_view s, T& value, int base = 10) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    return ec == std::errc() && end == s.data() + s.size();
}

bool parse_updown(std::string_view s, bool& down) {
    if (s != "down" && s != "up") return false;
    down = s == "down";
    return true;
}

// The scan code: one or two hex digits for 00h..7Fh, or E0h followed by two.
bool parse_scan(std::string_view s, int& code) {
    int value = 0;
    // Only a four-character word can carry the prefix: "e01c" gives 0x11C, while "e0" alone is
    // read as E0h and refused as above 7Fh.
    bool grey = s.size() == 4 && (s[0] == 'e' || s[0] == 'E') && s[1] == '0';
    if (grey) s.remove_prefix(2);
    if (s.size() > 2 || !parse_number(s, value, 16) || value > 0x7F) return false;
    code = grey ? 0x100 | value : value;
    return true;
}

// One event line (the comment already cut off, not blank). Empty on success.
std::string parse_line(std::string_view line, ScriptEvent& e) {
    std::vector<std::string_view> w = split_words(line);
    // w[0] exists because script_parse skips lines without words.
    if (!parse_number(w[0], e.tick) || e.tick > kMaxTick)
        return "bad time \"" + std::string(w[0]) + "\"";
    if (w.size() < 2) return "no event after the time";
    std::string_view kind = w[1];
    size_t args           = w.size() - 2;
    if (kind == "key") {
        e.kind = ScriptKind::Key;
        // The count is tested first, so w[2] and w[3] are read only when they exist.
        if (args != 2 || !parse_scan(w[2], e.code) || !parse_updown(w[3], e.down))
            return "expected \"key HEX down|up\"";
    } else if (kind == "mouse") {
        e.kind = ScriptKind::Mouse;
        if (args != 2 || !parse_number(w[2], e.x) || !parse_number(w[3], e.y))
            return "expected \"mouse X Y\"";
        if (e.x < 0 || e.x > 639 || e.y < 0 || e.y > 399)
            return "mouse position outside 0..639 x 0..399";
    } else if (kind == "button") {
        e.kind = ScriptKind::Button;
        if (args != 2 || (w[2] != "left" && w[2] != "right") || !parse_updown(w[3], e.down))
            return "expected \"button left|right down|up\"";
        e.x = w[2] == "right";
    } else if (kind == "shot") {
        e.kind = ScriptKind::Shot;
        if (args != 1) return "expected \"shot PATH\" (one path without blanks)";
        e.path = std::string(w[2]);
    } else if (kind == "exit") {
        e.kind = ScriptKind::Exit;
        if (args != 0) return "expected \"exit\" alone";
    } else {
        return "unknown event \"" + std::string(kind) + "\"";
    }
    return "";
}

// --- Playing -------------------------------------------------------------------

struct Player {
    std::vector<ScriptEvent> events;
    // Index of the first event not yet played; it equals events.size() when none is left.
    size_t next = 0;
};

Player g_player;
ScriptShotObserver g_shot_observer = nullptr;

void play(const ScriptEvent& e) {
    switch (e.kind) {
    case ScriptKind::Key:
        // The prefix is fed as a byte of its own, for a release too: releasing 0x11C feeds E0h,
        // then 9Ch.
        if (e.code & 0x100) kbd_feed(0xE0);
        kbd_feed(static_cast<UBYTE>((e.code & 0x7F) | (e.down ? 0 : 0x80)));
        break;
    case ScriptKind::Mouse: mouse_feed_move(e.x, e.y); break;
    case ScriptKind::Button: mouse_feed_button(e.x, e.down); break;
    case ScriptKind::Shot: {
        // Whichever program of a chain runs, a relative path means the same file.
        const std::string path =
            e.path.starts_with('/') ? e.path : chain_base_directory() + "/" + e.path;
        if (!host_screenshot(path))
            std::fprintf(stderr, "kalvorent: cannot write the screenshot %s\n", path.c_str());
        if (g_shot_observer != nullptr) g_shot_observer(path);
        break;
    }
    case ScriptKind::Exit: host_power_off(0);
    }
}

// Plays every event due by `now`, so events that share a tick, or that fell due since the last
// call, run in script order within one call.
void script_tick(uint64_t now) {
    while (g_player.next < g_player.events.size() &&
           script_clock(g_player.events[g_player.next].tick) <= now)
        play(g_player.events[g_player.next++]);
}

uint64_t script_next(uint64_t) {
    if (g_player.next >= g_player.events.size()) return UINT64_MAX;
    return script_clock(g_player.events[g_player.next].tick);
}

} // namespace

uint64_t script_clock(uint64_t tick) {
    // Multiplying before dividing loses less than one clock at any tick, and the loss does not add
    // up: tick 1 is clock 16,571 and tick 72 is exactly 1,193,182. kMaxTick keeps the product
    // within 64 bits.
    return tick * kPitHz / 72;
}

bool script_parse(std::string_view text, std::vector<ScriptEvent>& events, std::string& error) {
    events.clear();
    int number = 0;
    while (!text.empty()) {
        size_t end            = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline leaves `end` at npos, where end + 1 would wrap to 0 and
        // the loop would never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        // split_words does not count '\r' as a blank, so in a file with CRLF line ends it would
        // stick to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The cut is made before the words are read, so a shot path cannot contain '#'.
        line = line.substr(0, line.find('#'));
        if (split_words(line).empty()) continue;
        ScriptEvent e;
        std::string problem = parse_line(line, e);
        // Equal times are allowed and keep their order. Falling times are refused because
        // script_tick stops at the first event not yet due, and would hold up an earlier one
        // behind it.
        if (problem.empty() && !events.empty() && e.tick < events.back().tick)
            problem = "time " + std::to_string(e.tick) + " is before the line above";
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            // The caller gets a whole script or no events at all. The line number in the message
            // counts blank and comment lines too.
            events.clear();
            return false;
        }
        events.push_back(std::move(e));
    }
    return true;
}

uint64_t script_start(std::vector<ScriptEvent> events, uint64_t first) {
    g_player.events = std::move(events);
    // A `first` beyond the end leaves nothing to play. The clock returned below is still that of
    // the script's last event, whatever was skipped.
    g_player.next   = std::min<uint64_t>(first, g_player.events.size());
    host_add_device("script", script_tick, script_next);
    return g_player.events.empty() ? 0 : script_clock(g_player.events.back().tick);
}

// The value suits script_start's `first` and script_seek, which count events in the same way.
uint64_t script_position() {
    return g_player.next;
}

// Moves forward only, so no event is played twice, and the events passed over are not played. With
// 5 events and `next` at 2, seeking 1 stays at 2 and seeking 9 gives 5. The reschedule is needed
// because script_next may now give another clock.
void script_seek(uint64_t next) {
    g_player.next =
        std::max<uint64_t>(g_player.next, std::min<uint64_t>(next, g_player.events.size()));
    host_reschedule();
}

// The device goes before the events do. The shot observer stays set until script_observe_shots
// changes it.
void script_stop() {
    host_remove_device("script");
    g_player = Player{};
}

void script_observe_shots(ScriptShotObserver observer) {
    g_shot_observer = observer;
}
