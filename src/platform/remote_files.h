// remote_files.h -- game files that arrive in pieces as they are read (the page's)
#pragma once

#include <cstdint>
#include <string>

namespace vizido::platform {

// Makes the bytes [offset, offset + size) of the file at `path` readable, waiting for them
// where they are still to come: in the browser a game's large files are fetched in pieces
// when first read (and kept in the browser's storage); elsewhere every file is whole and
// this does nothing. False when they could not be had; reads there then come up short.
bool PrepareRead(const std::string& path, uint64_t offset, uint64_t size);

// Whether those bytes can be read now, without waiting; always where files are whole.
bool ReadIsHere(const std::string& path, uint64_t offset, uint64_t size);

// Whether reads may wait for the network, so that fetching ahead pays (in the page).
bool ReadsFetch();

// Asks for the bytes to come in the background, in the order asked, while the player is
// not waiting for others; nothing where files are whole.
void PrefetchRead(const std::string& path, uint64_t offset, uint64_t size);

}  // namespace vizido::platform
