// The forge's data of the mission view, published as the mission loader
// publishes them: the block file, and the mission sprites with the animation
// files.
#pragma once

#include "host/dpmi.h"
#include "library/blocks.h"
#include "library/utils.h"
#include "mission/anim.h"
#include "mission/mission_files.h"
#include "tools/forge/anims.h"
#include "tools/forge/maps.h"
#include "tools/forge/view_sprites.h"

#include <cstring>

// block_records over the forged block file, and the solid table made from it.
class ForgedBlocks {
  public:
    ForgedBlocks() = default;
    ~ForgedBlocks() { unload(); }
    ForgedBlocks(const ForgedBlocks&)            = delete;
    ForgedBlocks& operator=(const ForgedBlocks&) = delete;

    void load() {
        file_             = forge_block_file();
        block_records     = file_.data();
        block_records_end = file_.data() + file_.size();
        MakeSolidTable();
    }
    void unload() {
        if (file_.empty()) return;
        block_records = block_records_end = nullptr;
        file_.clear();
    }

  private:
    Bytes file_;
};

// The forged animation files, published as the loader publishes them.
class ForgedAnimations {
  public:
    ForgedAnimations() = default;
    ~ForgedAnimations() { unload(); }
    ForgedAnimations(const ForgedAnimations&)            = delete;
    ForgedAnimations& operator=(const ForgedAnimations&) = delete;

    void load() {
        files_             = forge_animation_files();
        anim_frames        = files_.frames.data();
        anim_frames_end    = files_.frames.data() + files_.frames.size();
        anim_elements      = files_.elements.data();
        anim_elements_end  = files_.elements.data() + files_.elements.size();
        anim_starts        = files_.starts.data();
        anim_starts_length = ULONG(files_.starts.size());
    }
    void unload() {
        if (anim_frames != files_.frames.data()) return; // not ours
        anim_frames = anim_frames_end = anim_elements = anim_elements_end = anim_starts = nullptr;
        anim_starts_length                                                              = 0;
    }

  private:
    AnimFiles files_;
};

// The forged mission sprites, their pixels in the arena and the table's
// addresses relocated onto them, and the forged animation files.
class ForgedViewArt {
  public:
    ForgedViewArt() = default;
    ~ForgedViewArt() { unload(); }
    ForgedViewArt(const ForgedViewArt&)            = delete;
    ForgedViewArt& operator=(const ForgedViewArt&) = delete;

    void load() {
        unload();
        const SpriteFile file = forge_view_sprites();
        sprite_data_          = static_cast<UBYTE*>(arena_alloc(ULONG(file.data.size() + 16)));
        std::memcpy(sprite_data_, file.data.data(), file.data.size());
        table_ = file.table;
        for (size_t i = 0; i + 6 <= table_.size(); i += 6) {
            ULONG data;
            std::memcpy(&data, &table_[i], 4);
            data += ptr_to_lin(sprite_data_);
            std::memcpy(&table_[i], &data, 4);
        }
        mission_sprites     = table_.data();
        mission_sprites_end = table_.data() + table_.size();
        anims_.load();
    }
    void unload() {
        if (sprite_data_ == nullptr) return;
        anims_.unload();
        mission_sprites = mission_sprites_end = nullptr;
        arena_free(sprite_data_);
        sprite_data_ = nullptr;
    }

  private:
    UBYTE* sprite_data_ = nullptr;
    Bytes table_;
    ForgedAnimations anims_;
};
