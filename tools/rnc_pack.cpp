// The RNC method-1 packer. Three passes: an LZ77 parse into literal runs and
// matches, a cut of those steps into chunks, and the bit stream with each
// chunk's three Huffman tables. The stream writer mirrors the unpacker's bit
// window word for word, so literal bytes land exactly where the unpacker
// looks for them, and it tracks how far the output would run ahead of the
// unread input in place, which gives the header's leeway.
#include "tools/rnc_pack.h"

#include "kalv/rnc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr uint32_t kMaxLiteralRun = 32767; // a value of symbol 15 at most
constexpr uint32_t kMaxDistance   = 32768; // value + 1
constexpr uint32_t kMaxMatch      = 32769; // value + 2
constexpr uint32_t kMinMatch      = 3;
constexpr uint32_t kMaxSteps      = 65535; // the 16-bit step count
constexpr size_t kMinChunkBytes   = 1 << 16;

// ---- LZ77 parse --------------------------------------------------------------

struct Step {
    uint32_t literals; // run before the match
    uint32_t length;   // 0: no match (the last step of a chunk)
    uint32_t distance;
};

class MatchFinder {
  public:
    MatchFinder(const uint8_t* data, size_t size)
        : data_(data), size_(size), head_(kHashSize, -1), prev_(kRing, -1) {}

    void insert(size_t pos) {
        if (pos + 3 > size_) return;
        uint32_t h         = hash(pos);
        prev_[pos & kMask] = head_[h];
        head_[h]           = int32_t(pos);
    }

    // Longest earlier match at pos (length 0 when none of kMinMatch).
    Step find(size_t pos) const {
        Step best{0, 0, 0};
        if (pos + kMinMatch > size_) return best;
        const uint32_t limit = uint32_t(std::min<size_t>(kMaxMatch, size_ - pos));
        const uint8_t* here  = data_ + pos;
        int32_t cand         = head_[hash(pos)];
        for (int chain = kMaxChain; cand >= 0 && chain > 0; chain--) {
            const size_t distance = pos - size_t(cand);
            if (distance > kMaxDistance) break;
            const uint8_t* there = data_ + cand;
            if (there[best.length] == here[best.length]) {
                uint32_t n = 0;
                while (n < limit && there[n] == here[n])
                    n++;
                if (n > best.length) {
                    best.length   = n;
                    best.distance = uint32_t(distance);
                    if (n >= kNiceMatch || n == limit) break;
                }
            }
            const int32_t next = prev_[size_t(cand) & kMask];
            if (next >= cand) break;
            cand = next;
        }
        if (best.length < kMinMatch || (best.length == 3 && best.distance > kFarShortMatch))
            best.length = 0;
        return best;
    }

  private:
    static constexpr int kHashBits           = 16;
    static constexpr size_t kHashSize        = size_t(1) << kHashBits;
    static constexpr size_t kRing            = 1 << 16; // > kMaxDistance: chains stay valid
    static constexpr size_t kMask            = kRing - 1;
    static constexpr int kMaxChain           = 48;
    static constexpr uint32_t kNiceMatch     = 512;
    static constexpr uint32_t kFarShortMatch = 2048; // beyond, 3 bytes cost less as literals

    uint32_t hash(size_t pos) const {
        uint32_t v =
            data_[pos] | (uint32_t(data_[pos + 1]) << 8) | (uint32_t(data_[pos + 2]) << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    const uint8_t* data_;
    size_t size_;
    std::vector<int32_t> head_;
    std::vector<int32_t> prev_;
};

// Greedy parse with one step of lazy matching. The result alternates literal
// runs and matches and ends with a step without a match.
std::vector<Step> parse(const uint8_t* data, size_t size) {
    std::vector<Step> steps;
    MatchFinder finder(data, size);
    size_t pos = 0, run_start = 0;
    while (pos < size) {
        Step m = finder.find(pos);
        finder.insert(pos);
        if (m.length == 0) {
            pos++;
            continue;
        }
        if (m.length < 32 && pos + 1 < size && finder.find(pos + 1).length > m.length) {
            pos++; // the next byte starts a longer match: this one stays a literal
            continue;
        }
        steps.push_back({uint32_t(pos - run_start), m.length, m.distance});
        for (size_t k = 1; k < m.length; k++)
            finder.insert(pos + k);
        pos += m.length;
        run_start = pos;
    }
    steps.push_back({uint32_t(size - run_start), 0, 0});
    return steps;
}

// ---- Chunks ------------------------------------------------------------------

// Cuts the parse into chunks: each is a list of steps whose last has no match.
// A literal run longer than one step can carry ends a chunk; otherwise a chunk
// closes after `target` bytes of input or before the step count overflows.
std::vector<std::vector<Step>> cut_chunks(const std::vector<Step>& parsed, size_t target) {
    std::vector<std::vector<Step>> chunks(1);
    size_t covered = 0;
    auto close     = [&](uint32_t literals) {
        chunks.back().push_back({literals, 0, 0});
        chunks.emplace_back();
        covered = 0;
    };
    for (size_t i = 0; i < parsed.size(); i++) {
        uint32_t run = parsed[i].literals;
        while (run > kMaxLiteralRun) {
            close(kMaxLiteralRun);
            run -= kMaxLiteralRun;
        }
        if (parsed[i].length == 0) {
            chunks.back().push_back({run, 0, 0});
            break;
        }
        if (covered >= target || chunks.back().size() + 2 > kMaxSteps) {
            close(run);
            run = 0;
        }
        chunks.back().push_back({run, parsed[i].length, parsed[i].distance});
        covered += run + parsed[i].length;
    }
    return chunks;
}

// ---- Huffman tables ------------------------------------------------------------

using Lengths = std::array<uint8_t, 16>;
using Freqs   = std::array<uint32_t, 16>;

int symbol_of(uint32_t value) {
    return int(std::bit_width(value));
}

// Huffman code lengths; with 16 symbols no code exceeds 15 bits, the most a
// table can say. A lone symbol gets a 1-bit code.
Lengths code_lengths(const Freqs& freq) {
    struct Node {
        uint64_t weight;
        int parent;
    };
    Lengths lengths{};
    std::vector<Node> nodes;
    std::vector<int> open;
    for (int s = 0; s < 16; s++) {
        if (freq[s] == 0) continue;
        open.push_back(int(nodes.size()));
        nodes.push_back({freq[s], -1});
    }
    const size_t leaves = nodes.size();
    if (leaves == 1) {
        for (int s = 0; s < 16; s++)
            if (freq[s]) lengths[s] = 1;
        return lengths;
    }
    while (open.size() > 1) {
        // Two lightest, ties to the earlier node, so the result is deterministic.
        std::stable_sort(open.begin(), open.end(),
                         [&](int a, int b) { return nodes[a].weight < nodes[b].weight; });
        const int a = open[0], b = open[1];
        open.erase(open.begin(), open.begin() + 2);
        nodes[a].parent = nodes[b].parent = int(nodes.size());
        open.push_back(int(nodes.size()));
        nodes.push_back({nodes[a].weight + nodes[b].weight, -1});
    }
    size_t leaf = 0;
    for (int s = 0; s < 16; s++) {
        if (freq[s] == 0) continue;
        int depth = 0;
        for (int n = int(leaf++); nodes[n].parent >= 0; n = nodes[n].parent)
            depth++;
        lengths[s] = uint8_t(depth);
    }
    return lengths;
}

// The codes as the unpacker assigns them (canonical, shortest first), in
// stream order (bit-reversed).
std::array<uint16_t, 16> stream_codes(const Lengths& lengths) {
    std::array<uint16_t, 16> codes{};
    uint32_t code = 0, increment = 0x8000;
    for (int length = 1; length <= 16; length++) {
        for (int s = 0; s < 16; s++) {
            if (lengths[s] != length) continue;
            uint32_t msb_first = (code & 0xFFFF) >> (16 - length), reversed = 0;
            for (int i = 0; i < length; i++)
                reversed |= ((msb_first >> i) & 1) << (length - 1 - i);
            codes[s] = uint16_t(reversed);
            code += increment;
        }
        increment >>= 1;
    }
    return codes;
}

// One alphabet's table: what the unpacker holds for it now, or a new one.
struct Table {
    Lengths lengths{};
    std::array<uint16_t, 16> codes{};
    bool known = false; // the unpacker has a table for it

    uint64_t cost(const Freqs& freq, const Lengths& with) const {
        uint64_t bits = 0;
        for (int s = 0; s < 16; s++)
            bits += uint64_t(freq[s]) * with[s];
        return bits;
    }
    bool covers(const Freqs& freq) const {
        if (!known) return false;
        for (int s = 0; s < 16; s++)
            if (freq[s] && !lengths[s]) return false;
        return true;
    }
};

// ---- The bit stream ------------------------------------------------------------

// Mirrors the unpacker's window: the words it has loaded and not used up are
// "slots" in the output; a new slot is placed at the end of the output as soon
// as fewer than 16 unused bits remain, just when the unpacker loads a word.
class StreamWriter {
  public:
    StreamWriter() { refill(); }

    void put(uint32_t value, int n) {
        while (n > 0) {
            const int take = std::min(n, 16 - fill_);
            uint8_t* w     = out.data() + slots_[0];
            uint32_t word  = w[0] | (uint32_t(w[1]) << 8);
            word |= (value & ((1u << take) - 1)) << fill_;
            w[0] = uint8_t(word);
            w[1] = uint8_t(word >> 8);
            value >>= take;
            n -= take;
            fill_ += take;
            if (fill_ == 16) {
                slots_[0] = slots_[1];
                nslots_--;
                fill_ = 0;
            }
        }
        refill();
    }

    // Literal bytes take the place of the newest slot, which is still empty.
    // Returns the offset just past them.
    size_t literals(const uint8_t* bytes, size_t count) {
        nslots_--;
        if (nslots_ == 0) fill_ = 0;
        out.resize(out.size() - 2);
        out.insert(out.end(), bytes, bytes + count);
        const size_t after = out.size();
        refill();
        return after;
    }

    // Drops a trailing slot that holds no bits: the unpacker may load it but
    // takes nothing from it.
    void finish() {
        if (nslots_ == 2 || (nslots_ == 1 && fill_ == 0)) out.resize(out.size() - 2);
    }

    std::vector<uint8_t> out;

  private:
    int available() const { return nslots_ == 0 ? 0 : (16 - fill_) + 16 * (nslots_ - 1); }
    void refill() {
        if (available() >= 16) return;
        slots_[nslots_++] = out.size();
        out.push_back(0);
        out.push_back(0);
    }

    size_t slots_[2] = {0, 0};
    int nslots_      = 0;
    int fill_        = 0; // bits used in slots_[0]
};

class ChunkEncoder {
  public:
    explicit ChunkEncoder(const uint8_t* data) : data_(data) { stream_.put(0, 2); }

    void encode(const std::vector<Step>& steps) {
        std::array<Freqs, 3> freq{};
        for (const Step& s : steps) {
            freq[0][symbol_of(s.literals)]++;
            if (s.length == 0) continue;
            freq[1][symbol_of(s.distance - 1)]++;
            freq[2][symbol_of(s.length - 2)]++;
        }
        for (int t = 0; t < 3; t++)
            write_table(tables_[t], freq[t]);
        stream_.put(uint32_t(steps.size()), 16);
        for (const Step& s : steps)
            encode_step(s);
    }

    // The packed data, and the leeway that in-place unpacking of it needs.
    std::vector<uint8_t> finish(size_t unpacked, uint32_t* leeway) {
        stream_.finish();
        const int64_t saved = int64_t(unpacked) - int64_t(stream_.out.size());
        *leeway             = uint32_t(std::max<int64_t>(0, ahead_ - saved));
        return std::move(stream_.out);
    }

  private:
    void write_table(Table& table, const Freqs& freq) {
        const Lengths fresh = code_lengths(freq);
        int count           = 0;
        for (int s = 0; s < 16; s++)
            if (fresh[s]) count = s + 1;
        const uint64_t fresh_bits = table.cost(freq, fresh) + 4 * uint64_t(count);
        if (count == 0 || (table.covers(freq) && table.cost(freq, table.lengths) <= fresh_bits)) {
            stream_.put(0, 5); // the unpacker keeps the table it has
            return;
        }
        stream_.put(uint32_t(count), 5);
        for (int s = 0; s < count; s++)
            stream_.put(fresh[s], 4);
        table.lengths = fresh;
        table.codes   = stream_codes(fresh);
        table.known   = true;
    }

    void put_value(const Table& table, uint32_t value) {
        const int s = symbol_of(value);
        stream_.put(table.codes[s], table.lengths[s]);
        if (s >= 2) stream_.put(value - (1u << (s - 1)), s - 1);
    }

    // In place, the output must never overwrite a byte that is still to be
    // read. `ahead_` is the largest amount by which the output end runs past
    // the first such byte (both counted from their starts); the leeway makes up
    // whatever of it the overall saving does not cover.
    void note_ahead(size_t output_end, size_t unread) {
        ahead_ = std::max<int64_t>(ahead_, int64_t(output_end) - int64_t(unread));
    }

    // A literal run also re-reads the newest slot, which may have been loaded
    // before the match in front of it was copied: its own note (output end
    // against the end of the run) covers that slot too.
    void encode_step(const Step& s) {
        put_value(tables_[0], s.literals);
        if (s.literals) {
            const size_t after = stream_.literals(data_ + pos_, s.literals);
            pos_ += s.literals;
            note_ahead(pos_, after);
        }
        if (s.length == 0) return;
        put_value(tables_[1], s.distance - 1);
        put_value(tables_[2], s.length - 2);
        pos_ += s.length;
        note_ahead(pos_, stream_.out.size());
    }

    const uint8_t* data_;
    StreamWriter stream_;
    std::array<Table, 3> tables_;
    size_t pos_    = 0;
    int64_t ahead_ = 0;
};

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void put_be16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

} // namespace

uint16_t rnc_crc16(const uint8_t* data, size_t size) {
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
            t[i] = uint16_t(c);
        }
        return t;
    }();
    uint16_t crc = 0;
    for (size_t i = 0; i < size; i++)
        crc = uint16_t((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

std::vector<uint8_t> rnc_pack(const uint8_t* data, size_t size, size_t chunk_bytes) {
    if (size <= kRncHeaderSize || size > 0x7FFFFFFFu) return {};
    if (chunk_bytes == 0) chunk_bytes = std::max(kMinChunkBytes, size / 240);
    const auto chunks = cut_chunks(parse(data, size), chunk_bytes);

    ChunkEncoder encoder(data);
    for (const auto& chunk : chunks)
        encoder.encode(chunk);
    uint32_t leeway           = 0;
    std::vector<uint8_t> body = encoder.finish(size, &leeway);
    if (leeway > 255 || kRncHeaderSize + body.size() >= size) return {};

    std::vector<uint8_t> file(kRncHeaderSize);
    std::memcpy(file.data(), "RNC", 3);
    file[3] = kRncMethod1;
    put_be32(&file[4], uint32_t(size));
    put_be32(&file[8], uint32_t(body.size()));
    put_be16(&file[12], rnc_crc16(data, size));
    put_be16(&file[14], rnc_crc16(body.data(), body.size()));
    file[16] = uint8_t(leeway);
    file[17] = uint8_t(chunks.size()); // modulo 256: the unpacker goes on while output is short
    file.insert(file.end(), body.begin(), body.end());
    return file;
}
