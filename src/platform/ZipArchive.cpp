/*
 * Opens a zip archive held in memory and copies single entries out of it through libzip. Open and
 * OpenView differ in who holds the bytes and meet in OpenHandle, which opens the archive and
 * copies each entry's name and declared size into entries_. Read checks the caller's limit,
 * allocates and hands over to ReadInto, which does the decompressing. An index means the same
 * entry in entries_ and in libzip, so the two must stay in step. Failures come back as a ZipError
 * with a text.
 */
#include "platform/ZipArchive.h"

#include <zip.h>

#include <utility>

namespace platform {

// Keeps the bytes and the libzip archive that reads them together at one heap address, so moving a
// ZipArchive moves a pointer and leaves libzip's view of the buffer valid.
struct ZipArchive::Handle {
    std::vector<std::uint8_t> owned;  // empty when the archive reads the caller's bytes
    zip_t* archive = nullptr;

    // The body of a destructor runs before the members are destroyed, so the archive is discarded
    // while `owned` still holds the bytes it reads. A null archive means that opening did not get
    // that far.
    ~Handle() {
        if (archive != nullptr)
            zip_discard(archive);
    }
};

// Defaulted here and not in the header because unique_ptr needs the complete Handle to delete it.
// A default-constructed or moved-from archive has a null handle_, which Read and ReadInto answer
// with NoSuchEntry.
ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

namespace {

// Copies the text before zip_error_fini, as the string libzip returns belongs to the error. The
// error is finished afterwards, so call this once per error.
std::string ErrorText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

std::string NotDeclaredSize(const ZipEntry& entry) {
    return "zip: entry \"" + entry.name + "\" does not hold its declared " +
           std::to_string(entry.size) + " bytes";
}

}  // namespace

engine::Result<ZipArchive, ZipError> ZipArchive::Open(std::vector<std::uint8_t> bytes) {
    ZipArchive result;
    result.handle_ = std::make_unique<Handle>();
    result.handle_->owned = std::move(bytes);
    // Taken after the move, so it views the vector inside the Handle and not the emptied
    // parameter.
    const std::span<const std::uint8_t> held(result.handle_->owned);
    return OpenHandle(std::move(result), held);
}

engine::Result<ZipArchive, ZipError> ZipArchive::OpenView(std::span<const std::uint8_t> bytes) {
    ZipArchive result;
    result.handle_ = std::make_unique<Handle>();
    return OpenHandle(std::move(result), bytes);
}

engine::Result<ZipArchive, ZipError> ZipArchive::OpenHandle(ZipArchive result,
                                                            std::span<const std::uint8_t> bytes) {
    using R = engine::Result<ZipArchive, ZipError>;
    zip_error_t error;
    zip_error_init(&error);
    // libzip only reads the buffer and never frees it (the last argument).
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr)
        return R::Failure(ZipError::Unreadable,
                          "zip: cannot read the archive: " + ErrorText(&error));
    // ZIP_CHECKCONS makes libzip compare the directory with the entries' local headers and fail on
    // a mismatch. On success the archive takes over the source; on failure the source is still
    // ours to free.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        return R::Failure(ZipError::Unreadable, "zip: not a readable archive (" +
                                                    std::to_string(bytes.size()) +
                                                    " bytes): " + ErrorText(&error));
    }
    zip_error_fini(&error);
    // Stored before the entries are walked, so a failure return below discards the archive through
    // ~Handle.
    result.handle_->archive = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // A negative count cast to size_t would ask for an enormous reserve, so it becomes 0.
    result.entries_.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in `valid` the fields it could fill, and both name and size are needed. One
        // bad entry fails the whole opening; skipping it would shift later entries away from their
        // libzip index.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            (stat.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE)) != (ZIP_STAT_NAME | ZIP_STAT_SIZE))
            return R::Failure(ZipError::Unreadable, "zip: entry " + std::to_string(i) +
                                                        " of the directory is unreadable");
        result.entries_.push_back(ZipEntry{stat.name, stat.size});
    }
    return R::Success(std::move(result));
}

engine::Result<std::vector<std::uint8_t>, ZipError> ZipArchive::Read(std::size_t index,
                                                                     std::uint64_t maxBytes) const {
    using R = engine::Result<std::vector<std::uint8_t>, ZipError>;
    if (handle_ == nullptr || index >= entries_.size())
        return R::Failure(ZipError::NoSuchEntry, "zip: no entry " + std::to_string(index));
    const ZipEntry& entry = entries_[index];
    // Compared before the allocation, so an entry declaring 4 GB under a limit of 1 MB costs no
    // memory.
    if (entry.size > maxBytes)
        return R::Failure(ZipError::TooLarge, "zip: entry \"" + entry.name + "\" declares " +
                                                  std::to_string(entry.size) +
                                                  " bytes, more than the limit of " +
                                                  std::to_string(maxBytes));
    // Exactly the declared size, which is what ReadInto requires at the least and fills completely
    // on success.
    std::vector<std::uint8_t> content(static_cast<std::size_t>(entry.size));
    auto read = ReadInto(index, content);
    if (!read)
        return R::Failure(read.error, std::move(read.message));
    return R::Success(std::move(content));
}

engine::Result<std::size_t, ZipError> ZipArchive::ReadInto(std::size_t index,
                                                           std::span<std::uint8_t> buffer) const {
    using R = engine::Result<std::size_t, ZipError>;
    if (handle_ == nullptr || index >= entries_.size())
        return R::Failure(ZipError::NoSuchEntry, "zip: no entry " + std::to_string(index));
    const ZipEntry& entry = entries_[index];
    if (entry.size > buffer.size())
        return R::Failure(ZipError::TooLarge, "zip: entry \"" + entry.name + "\" declares " +
                                                  std::to_string(entry.size) +
                                                  " bytes, more than the " +
                                                  std::to_string(buffer.size()) + " bytes held");
    zip_file_t* file = zip_fopen_index(handle_->archive, index, 0);
    if (file == nullptr)
        return R::Failure(ZipError::Corrupt,
                          "zip: entry \"" + entry.name +
                              "\" cannot be opened: " + zip_strerror(handle_->archive));
    const auto size = static_cast<std::size_t>(entry.size);
    // One byte more than declared is asked for, so data running past its size shows.
    std::uint8_t extra = 0;
    // An empty entry skips this read, since its buffer may have a null data pointer. The extra
    // read below still runs, so an entry declared as 0 bytes that holds data is caught.
    const zip_int64_t got = size == 0 ? 0 : zip_fread(file, buffer.data(), size);
    const zip_int64_t more = zip_fread(file, &extra, 1);
    zip_fclose(file);
    // With 10 bytes declared, a stream of 7 gives got = 7 and a stream of 12 gives got = 10 and
    // more = 1; both are Corrupt. A read error is negative and fails here too, even when it first
    // appears in the extra read.
    if (got < 0 || static_cast<std::uint64_t>(got) != entry.size || more != 0)
        return R::Failure(ZipError::Corrupt, NotDeclaredSize(entry));
    return R::Success(size);
}

}  // namespace platform
