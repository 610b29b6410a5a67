#pragma once
// 24-bit BMP files for picture tests, at 100 pixels per inch (one pixel per page unit).

#include <cstdint>
#include <functional>
#include <string>

// pixel(x, y) gives a colour as 0x00BBGGRR; rows are written from y = 0 up.
inline std::string BmpBytes(int w, int h, const std::function<uint32_t(int x, int y)>& pixel) {
    const int stride = (w * 3 + 3) & ~3;
    std::string b = "BM";
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    put(uint32_t(54 + stride * h), 4), put(0, 4), put(54, 4);
    put(40, 4), put(uint32_t(w), 4), put(uint32_t(h), 4), put(1, 2), put(24, 2), put(0, 4);
    put(uint32_t(stride * h), 4), put(3938, 4), put(3938, 4), put(0, 4), put(0, 4);
    for (int y = 0; y < h; ++y) {
        std::string row(size_t(stride), '\0');
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pixel(x, y);
            row[size_t(3 * x)] = char((c >> 16) & 0xFF);
            row[size_t(3 * x + 1)] = char((c >> 8) & 0xFF);
            row[size_t(3 * x + 2)] = char(c & 0xFF);
        }
        b += row;
    }
    return b;
}
