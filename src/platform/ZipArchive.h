#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace platform {

// Why a zip archive could not be read.
enum class ZipError {
    None,
    Unreadable,  // not a zip archive, truncated, or its directory is inconsistent
    TooLarge,    // an entry is larger than the caller's limit
    Corrupt,     // an entry's data does not decompress to its declared size
    NoSuchEntry,
};

// One entry of an archive's directory, as the archive declares it.
struct ZipEntry {
    std::string name;  // the full path inside the archive, "/" separated; a folder ends in "/"
    std::uint64_t size = 0;  // the declared uncompressed size
};

// A zip archive in memory, read with libzip. Opening checks the archive's directory for
// consistency, so a truncated or patched archive is refused before anything is read; the
// entries are the directory's, in archive order. Reading an entry never yields more bytes than
// the entry declares or the caller allows, so a declared size is a trustworthy upper bound.
// Read-only; one thread at a time.
class ZipArchive {
  public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;

    // The archive owns `bytes`: the caller's buffer may go as soon as this returns.
    static engine::Result<ZipArchive, ZipError> Open(std::vector<std::uint8_t> bytes);
    // The archive reads the caller's `bytes` where they lie, without a copy: they must stay
    // alive and unchanged as long as the archive does.
    static engine::Result<ZipArchive, ZipError> OpenView(std::span<const std::uint8_t> bytes);

    const std::vector<ZipEntry>& Entries() const { return entries_; }

    // The content of entry `index` (a position in Entries()); TooLarge without reading when
    // it declares more than `maxBytes`, Corrupt when its data does not match the declared size.
    engine::Result<std::vector<std::uint8_t>, ZipError> Read(std::size_t index,
                                                             std::uint64_t maxBytes) const;
    // The same read into the front of the caller's `buffer`, which is not cleared first: gives
    // the entry's size, TooLarge without reading when it declares more than the buffer holds.
    // On failure the buffer's content is unspecified.
    engine::Result<std::size_t, ZipError> ReadInto(std::size_t index,
                                                   std::span<std::uint8_t> buffer) const;

  private:
    static engine::Result<ZipArchive, ZipError> OpenHandle(ZipArchive archive,
                                                           std::span<const std::uint8_t> bytes);

    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::vector<ZipEntry> entries_;
};

}  // namespace platform
