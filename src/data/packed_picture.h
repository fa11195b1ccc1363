// packed_picture.h -- container pictures: scrambled head and optional LZSS compression
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "data/resources.h"

namespace vizido {

// A stored picture is either the picture file itself or a 4-byte little-endian
// decoded size followed by an LZSS stream. Pictures taken from a container also have
// their first 32 bytes scrambled (after packing); loose files never do.
enum class PictureFormat { Bmp, Psd, Png };  // signatures "BM", "8BPS", "\x89PNG"

// The picture format selected by the name's ending (".bmp", ".psd" or ".png", any case).
bool PictureFormatOf(std::string_view name, PictureFormat& format);
bool HasPictureSignature(std::span<const uint8_t> bytes, PictureFormat format);

// Undoes the head scramble (container pictures only) and the compression. A stream that
// ends before its declared size, or declares more than kMaxDecodedSize, is refused.
Result<std::vector<uint8_t>> UnpackPicture(std::vector<uint8_t> stored, ResourceOrigin origin,
                                           PictureFormat format);

// The width a BMP, PSD or PNG file's header gives; none for anything else.
std::optional<int> PictureWidth(std::span<const uint8_t> picture);

// Loads `path` through `resources` and unpacks it by the format of its ending.
Result<std::vector<uint8_t>> LoadPicture(Resources& resources, std::string_view path);

enum class PictureCompression { Stored, Lzss };
// The container form of a picture file (one that starts with its signature):
// compressed when asked and possible, then its head scrambled. A picture stays
// uncompressed when its size exceeds kMaxDecodedSize, or when the size prefix would
// itself read as the format's signature.
std::vector<uint8_t> PackPicture(std::span<const uint8_t> picture, PictureFormat format,
                                 PictureCompression compression);

}  // namespace vizido
