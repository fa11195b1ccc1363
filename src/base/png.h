// png.h -- writing frames as PNG files and reading PNG files back (tests, snapshots)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vizido {

// Writes width x height pixels stored as bytes B, G, R, A; the PNG is RGBA.
bool WritePngBgra(const std::string& path, const uint32_t* pixels, int width, int height);
// The same PNG file's bytes, in memory.
bool EncodePngBgra(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& png);

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // R, G, B, A per pixel, rows top-down
};

// Reads any PNG into 8-bit RGBA; false on a damaged or missing file.
bool ReadPngRgba(const std::string& path, RgbaImage& image);

// The first bytes of every PNG file.
bool HasPngSignature(std::span<const uint8_t> bytes);

struct BgraImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // bytes B, G, R, A in memory, rows top-down
};

// Decodes a PNG held in memory into 8-bit BGRA (not premultiplied). False, with
// `image` empty, on a damaged file or one whose sides exceed `max_side`.
bool DecodePngBgra(std::span<const uint8_t> bytes, int max_side, BgraImage& image);

}  // namespace vizido
