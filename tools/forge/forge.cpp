// The forge's step registry and file writer.
#include "tools/forge/forge.h"

#include "tools/rnc_pack.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {
// Keeps the list of forge steps, runs them and writes their files. ForgeRegistration objects add
// entries as they are constructed; forge_all later sorts a copy of the list and calls each step
// with the context, whose write method stores the bytes. A step registered after that copy is
// taken does not run.
struct Entry {
    const char* name;
    int order;
    ForgeStep step;
};
// Built on first use, so static registrations in other source files work whatever order they are
// constructed in.
std::vector<Entry>& registry() {
    static std::vector<Entry> steps;
    return steps;
}

const char* install_dir(Install where) {
    switch (where) {
    case Install::A: return "kalvoren/";
    case Install::B: return "datadisk/";
    case Install::Launcher: return "";
    }
    return "";
}
} // namespace

ForgeRegistration::ForgeRegistration(const char* name, int order, ForgeStep step) {
    registry().push_back({name, order, step});
}

void ForgeContext::write(Install where, const std::string& name, const Bytes& bytes, bool pack) {
    namespace fs  = std::filesystem;
    fs::path path = fs::path(root) / (std::string(install_dir(where)) + name);
    fs::create_directories(path.parent_path());
    const Bytes* out = &bytes;
    Bytes packed;
    if (pack) {
        packed = rnc_pack(bytes); // empty when the file is better kept plain
        // packed is declared outside the block because out may point to it until the write.
        if (!packed.empty() && packed.size() < bytes.size()) out = &packed;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out->data()), std::streamsize(out->size()));
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

void ForgeContext::write_both(const std::string& name, const Bytes& bytes, bool pack) {
    write(Install::A, name, bytes, pack);
    write(Install::B, name, bytes, pack);
}

int forge_all(ForgeContext& ctx) {
    auto steps = registry();
    // Registration order between source files is not fixed, so names settle ties.
    std::sort(steps.begin(), steps.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : std::strcmp(a.name, b.name) < 0;
    });
    for (const auto& s : steps)
        s.step(ctx);
    return int(steps.size());
}
