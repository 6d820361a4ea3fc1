// Save games: the slot files, written by rename over the old one and read
// only whole, and the checks of the campaign blocks that both editions save.
// Each edition's capture, check and apply of its save is in its own folder.
#include "frontend/save_game.h"

#include "frontend/text_table.h"
#include "library/files.h"

#include "host/dos.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// Turns a campaign image into a slot file and back, and judges the blocks inside it. A write goes
// to a temporary file that takes the slot's name only at the end; a read goes through a scratch
// buffer that reaches the caller's image only when the length fits. The checks return a text,
// empty for good data and otherwise the first fault met, and load_image applies an image only
// after its check came back empty. Failed reads are announced here through say_save_failure, while
// a failed write hands its reason back for the caller to announce.
char save_names[kSaveSlots][kSaveNameBuffer];
// Each text pointer leads into the matching row of save_names, so a field and the list of names
// share one buffer.
SaveField save_fields[kSaveSlots] = {
    {0, 0, save_names[0]}, {0, 0, save_names[1]}, {0, 0, save_names[2]}, {0, 0, save_names[3]},
    {0, 0, save_names[4]}, {0, 0, save_names[5]}, {0, 0, save_names[6]}, {0, 0, save_names[7]},
    {0, 0, save_names[8]}, {0, 0, save_names[9]},
};
UBYTE selected_save_slot = 0;
std::string save_failure;

namespace {

constexpr int kTextEmpty  = 124;
constexpr int kFeeDivisor = 10;

std::string slot_path(int slot, const char* extension) {
    char name[40];
    // The remainder holds the number to two digits: slot 7 gives "07".
    std::snprintf(name, sizeof name, "%s/%02u.%s", kSaveDir, unsigned(slot) % 100, extension);
    return name;
}

// What stands in a slot's place when its file did not open, as the player
// reads it; a file that is there but did not open cannot be read.
struct SlotRefusal {
    DosEntry entry;
    const char* what;
};
constexpr SlotRefusal kSlotRefusals[] = {
    {DosEntry::missing, "does not exist"},
    {DosEntry::directory, "is a directory, not a saved game"},
    {DosEntry::other, "is not a file (a device or a pipe)"},
    {DosEntry::unreachable, "cannot be reached (a loop of links or a directory closed to reading)"},
    {DosEntry::file, "cannot be read"},
};

const char* slot_refusal(const std::string& name) {
    const DosEntry entry = dos_entry(name.c_str());
    for (const SlotRefusal& r : kSlotRefusals)
        if (r.entry == entry) return r.what;
    // Reached only for a kind of entry that has no row in the table.
    return kSlotRefusals[0].what;
}

} // namespace

bool say_save_failure(const std::string& what) {
    std::printf("%s\n", what.c_str());
    save_failure = what;
    return false;
}

std::string save_file_name(int slot) {
    return slot_path(slot, "gam");
}

// The tenth is taken of the whole cash, not of the part above the limit, and the division drops
// the rest: 12,345 above the limit pays 1,234. Cash of exactly kFeeFreeCash pays nothing.
SLONG save_fee(SLONG cash) {
    // A tenth, taken wide: every cash the field can hold has its fee.
    return cash > kFeeFreeCash ? SLONG(int64_t(cash) / kFeeDivisor) : 0;
}

// `name` must have room for kSaveNameBuffer bytes, not just kSaveNameLength, because the fallback
// text may fill the larger size.
void read_save_name(char* name, int slot) {
    name[0]        = '\0';
    const int file = MyOpen(save_file_name(slot).c_str(), kOpenRead);
    if (file >= 0) {
        const SLONG n = MyRead(file, name, kSaveNameLength);
        MyClose(file);
        if (n < 0) name[0] = '\0';
        // The stored name may fill all 20 bytes without an end, so the last byte is given up for
        // one. A short file is ended where its bytes stop: 5 bytes read put the end at name[5].
        name[kSaveNameLength - 1] = '\0';
        if (n >= 0 && n < kSaveNameLength) name[n] = '\0';
    }
    // A missing file, a failed read, an empty file and a blank stored name all come out as the
    // same text.
    if (name[0] == '\0') std::snprintf(name, kSaveNameBuffer, "%s", text_of(kTextEmpty));
}

namespace {

bool name_ended(const char* field, size_t size) {
    return std::memchr(field, '\0', size) != nullptr;
}

// What is wrong, as a text.
template <typename... Args> std::string fault(const char* format, Args... args) {
    char why[96];
    std::snprintf(why, sizeof why, format, args...);
    return why;
}

// An empty slot passes by its special name, but its team position and weapons must still be in
// range.
std::string check_agent(const AgentSlot& g, int record, int slot) {
    if (g.name >= kAgentNameCount && g.name != kEmptyName)
        return fault("record %d agent %d name %u", record, slot, unsigned(g.name));
    if (g.team_position > 4)
        return fault("record %d agent %d team position %u", record, slot,
                     unsigned(g.team_position));
    for (const WeaponSlot& w : g.weapons)
        if (w.kind >= kWeaponResearchCount)
            return fault("record %d agent %d weapon %u", record, slot, unsigned(w.kind));
    return "";
}

std::string check_players(const PlayerRecord* records, const UBYTE* team) {
    for (int i = 0; i < kPlayerRecords; ++i) {
        const PlayerRecord& r = records[i];
        if (r.colour > 7) return fault("record %d colour %u", i, unsigned(r.colour));
        if (r.logo > 39) return fault("record %d logo %u", i, unsigned(r.logo));
        if (!name_ended(r.player_name, sizeof r.player_name) ||
            !name_ended(r.company_name, sizeof r.company_name))
            return fault("record %d names not ended", i);
        for (int a = 0; a < kRosterSlots; ++a) {
            std::string why = check_agent(r.agents[a], i, a);
            if (!why.empty()) return why;
        }
    }
    for (int t = 0; t < 4; ++t)
        if (team[t] >= kRosterSlots) return fault("team slot %d is %u", t, unsigned(team[t]));
    return "";
}

std::string check_regions(const RegionRecord* records) {
    for (int i = 0; i < kRegionCount; ++i) {
        const RegionRecord& r = records[i];
        if (r.owner > 7 || r.unrest < 0 || r.unrest > 255 || r.tax > 100 || r.tax_chosen > 100)
            return fault("region %d", i);
    }
    return "";
}

bool state_valid(SWORD state) {
    return state >= kResearchLocked && state <= kResearchAvailable;
}

// The index is checked against the table its type selects, 1 for mods and 2 for weapons. With type
// 0 it selects no table, so any index passes.
bool project_valid(const ResearchProject& p) {
    if (p.status > kProjectNoMoney || p.type > 2 || p.funding < -1 || p.funding > 9) return false;
    if (p.type == 1 && p.index >= kModResearchCount) return false;
    return p.type != 2 || p.index < kWeaponResearchCount;
}

} // namespace

// `set` is put directly before the text and must bring its own space: "old " gives "old weapon
// research 3", where 3 counts from 0.
std::string check_research(const WeaponResearch* weapons, const ModResearch* mods,
                           const ResearchProject& project, const char* set) {
    for (int i = 0; i < kWeaponResearchCount; ++i) {
        const WeaponResearch& w = weapons[i];
        if (!state_valid(w.state) || w.unlocks >= kWeaponResearchCount || w.category > 4)
            return fault("%sweapon research %d", set, i);
    }
    for (int i = 0; i < kModResearchCount; ++i) {
        const ModResearch& m = mods[i];
        if (!state_valid(m.state) || m.unlocks >= kModResearchCount ||
            m.description >= kModResearchCount)
            return fault("%smodification research %d", set, i);
    }
    if (!project_valid(project)) return fault("%sresearch project", set);
    return "";
}

std::string check_campaign(const PlayerRecord* records, const RegionRecord* region_records,
                           const WeaponResearch* weapons, const ModResearch* mods,
                           const ResearchProject& project, const UBYTE* team, const char* set) {
    std::string why = check_players(records, team);
    if (why.empty()) why = check_regions(region_records);
    if (why.empty()) why = check_research(weapons, mods, project, set);
    return why;
}

std::string write_save_file(int slot, const void* image, ULONG size) {
    // The results of dos_mkdir are not looked at: a directory that could not be made shows as the
    // open failing below.
    if (kSaveMakesDirectory && dos_access(kSaveDir, 0) != 0) {
        dos_mkdir("c:/kalv");
        dos_mkdir(kSaveDir);
    }
    // Written beside the slot, committed, then renamed over it: the old file
    // stays whole until the new one is.
    const std::string temporary = slot_path(slot, "tmp");
    const int file              = MyOpen(temporary.c_str(), kOpenCreate);
    // A missing directory is named itself: the player can make it again.
    if (file < 0 && dos_access(kSaveDir, 0) != 0) return fault("%s does not exist", kSaveDir);
    if (file < 0) return fault("%s cannot be created", temporary.c_str());
    bool written = MyWrite(file, image, size) == SLONG(size);
    // The commit stands left of the && so that it runs even after a short write, and it comes
    // before the close because it needs the handle. Either failure condemns the temporary file
    // before the slot is touched.
    written      = dos_commit(file) == 0 && written;
    MyClose(file);
    if (!written) {
        dos_delete(temporary.c_str());
        return fault("%s cannot be written in full", temporary.c_str());
    }
    const std::string name = save_file_name(slot);
    // Up to here the slot's old file has not been touched; a failed rename removes only the
    // temporary one.
    if (dos_rename(temporary.c_str(), name.c_str()) != 0) {
        dos_delete(temporary.c_str());
        return fault("%s cannot be replaced", name.c_str());
    }
    return "";
}

SaveRead read_save_file(int slot, void* image, ULONG size) {
    const std::string name = save_file_name(slot);
    const int file         = MyOpen(name.c_str(), kOpenRead);
    // Every failed open returns `missing`, even for a directory or an unreadable file; only the
    // text tells them apart.
    if (file < 0) {
        say_save_failure("Not loaded: " + name + " " + slot_refusal(name));
        return SaveRead::missing;
    }
    // One byte more than a save holds tells a longer file.
    std::vector<UBYTE> whole(size + 1);
    const SLONG n = MyRead(file, whole.data(), size + 1);
    MyClose(file);
    if (n > SLONG(size)) {
        say_save_failure(name + " is damaged: " + fault("longer than %u bytes", unsigned(size)));
        return SaveRead::damaged;
    }
    // Shorter files land here, and so does a failed read with its negative count.
    if (n != SLONG(size)) {
        say_save_failure(name +
                         " is damaged: " + fault("%d bytes, not %u", int(n), unsigned(size)));
        return SaveRead::damaged;
    }
    // The only write to the caller's image, so every earlier return leaves it as it was.
    std::memcpy(image, whole.data(), size);
    return SaveRead::whole;
}
