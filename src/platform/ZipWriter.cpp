/*
 * Collects folders and files in entries_ and turns them into zip bytes in Finish. The Add methods
 * copy what they are given and call no libzip function, so a name or content that libzip rejects
 * shows up in Finish. Finish adds the entries to an archive over a growing memory buffer, closes
 * it so that libzip writes the data, and reads the buffer back. It leaves entries_ unchanged.
 */
#include "platform/ZipWriter.h"

#include <zip.h>

#include <cstring>

namespace platform {

void ZipWriter::AddFolder(std::string name) {
    if (name.empty() || name.back() != '/')
        name += '/';
    entries_.push_back(Entry{std::move(name), {}, true});
}

void ZipWriter::AddFile(std::string name, std::span<const std::uint8_t> content) {
    entries_.push_back(Entry{std::move(name), {content.begin(), content.end()}, false});
}

void ZipWriter::AddFile(std::string name, std::string_view content) {
    // The vector overload's copy is made during this call, so the view's text need not outlive it.
    AddFile(std::move(name),
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()),
                                          content.size()));
}

engine::Result<std::vector<std::uint8_t>, ZipError> ZipWriter::Finish() const {
    using R = engine::Result<std::vector<std::uint8_t>, ZipError>;
    zip_error_t error;
    zip_error_init(&error);
    // A null buffer of length 0 gives libzip an empty source that it can write the archive into.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Reads and then finishes `error`, so each failure path calls it once, as its last step.
    const auto fail = [&](const std::string& why) {
        std::string text = why + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return R::Failure(ZipError::Unreadable, "zip: cannot build the archive: " + text);
    };
    if (target == nullptr)
        return fail("no buffer");
    // The source outlives the archive handle, so its bytes can be read after closing.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(target);
        return fail("cannot open");
    }
    for (const Entry& entry : entries_) {
        zip_int64_t added = -1;
        if (entry.folder) {
            std::string name = entry.name;
            name.pop_back();
            added = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip keeps a pointer to these bytes and reads them in zip_close. The loop
            // therefore takes entries by reference: a local copy would be gone by then.
            zip_source_t* content =
                zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            // ZIP_FL_OVERWRITE lets a later file replace an earlier one of the same name. Folders
            // are added without it, so a repeated folder fails the build.
            added = content == nullptr ? -1
                                       : zip_file_add(archive, entry.name.c_str(), content,
                                                      ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // zip_file_add takes over the source only when it succeeds.
            if (added < 0 && content != nullptr)
                zip_source_free(content);
        }
        if (added < 0) {
            // The reason lives in the archive, so its code is copied out before zip_discard frees
            // it. The discard drops the archive's hold on `target`, and the free after it drops
            // the one kept above.
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
            zip_discard(archive);
            zip_source_free(target);
            return fail("entry \"" + entry.name + "\"");
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
        zip_discard(archive);
        zip_source_free(target);
        return fail("closing");
    }
    std::vector<std::uint8_t> bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        bytes.resize(static_cast<std::size_t>(stat.size));
        const zip_int64_t got = zip_source_read(target, bytes.data(), bytes.size());
        zip_source_close(target);
        // Empty bytes stand for a failed stat, a failed open and a short read alike, so one test
        // below covers them. An archive with entries is not empty.
        if (got != static_cast<zip_int64_t>(bytes.size()))
            bytes.clear();
    }
    zip_source_free(target);
    zip_error_fini(&error);
    if (bytes.empty())
        return R::Failure(ZipError::Unreadable, "zip: the built archive could not be read back");
    return R::Success(std::move(bytes));
}

}  // namespace platform
