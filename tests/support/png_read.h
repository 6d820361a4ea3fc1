// Reading a PNG picture (a screenshot, a golden picture) as 8-bit RGB.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct PngRgb {
    std::vector<uint8_t> rgb; // three bytes a pixel, row after row
    int w = 0, h = 0;

    // False when the file is missing or is no PNG.
    bool read(const std::string& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
        image.format = PNG_FORMAT_RGB;
        w            = int(image.width);
        h            = int(image.height);
        rgb.resize(PNG_IMAGE_SIZE(image));
        return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    }
    // The pixel as 0xRRGGBB.
    uint32_t at(int x, int y) const {
        const uint8_t* p = &rgb[size_t((y * w + x) * 3)];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Pixels of the box that differ between two pictures of the same size; what
// lies outside the pictures counts for nothing.
inline int differing(const PngRgb& a, const PngRgb& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, a.h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, a.w); ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}
