// Screenshots: the picture of the video source as an 8-bit RGB PNG file.
#include "host/machine.h"
#include "host/machine_detail.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; nothing with a destructor lives between
// the setjmp and the calls that can jump.
bool encode(std::FILE* file, const std::vector<uint8_t>& rgb, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in a later libpng call comes back here with a nonzero value, so both structs are
    // freed and the caller sees false. The file stays open, because write_png owns it and closes
    // it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go out top to bottom as packed RGB, so row y starts at byte y * width * 3: at width
    // 640, row 2 starts at 3840.
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb.data() + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_png(const std::string& path, const std::vector<uint32_t>& pixels, int width,
               int height) {
    // The signs are tested first, since a negative size cast to size_t would become huge. Surplus
    // pixels are ignored.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        // The top byte is dropped: 0x00FF8000 becomes the bytes FF, 80, 00.
        uint32_t p     = pixels[i];
        rgb[i * 3]     = static_cast<uint8_t>(p >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(p);
    }
    std::filesystem::path target(path);
    std::error_code ec;
    // The error code keeps this call from throwing for a failed creation; a directory that is
    // still missing makes the fopen below fail.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    bool ok      = encode(file.get(), rgb, width, height);
    // Released so that the result of fclose can be checked: buffered data may be written only at
    // the close, and fail there. fclose stands before ok so that it runs even when encoding
    // failed.
    std::FILE* f = file.release();
    return (std::fclose(f) == 0) && ok;
}

bool host_screenshot(const std::string& path) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    host_grab_picture(pixels, width, height);
    return write_png(path, pixels, width, height);
}
