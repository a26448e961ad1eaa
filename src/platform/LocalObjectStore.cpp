/*
 * Answers object store reads from a folder tree: a bucket is a folder directly under the root, and
 * a key is a file's relative path inside it. Both public methods check the names first, then do
 * the file work on the calling thread and return an operation that is already complete. Failures,
 * bad names included, travel as answers inside that operation.
 */
#include "platform/LocalObjectStore.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

namespace platform {

namespace {

bool ValidPart(std::string_view part) {
    // The explicit length 2 keeps the NUL in the searched set; built from the bare literal, the
    // view would end at the backslash.
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos;
}

// A bucket is a single path part, so a slash is refused here although keys may contain it.
bool ValidBucket(std::string_view bucket) {
    return ValidPart(bucket) && bucket.find('/') == std::string_view::npos;
}

// Checks the key part by part between slashes. "a/b" yields "a", then "b", and passes; "/a",
// "a//b" and "a/" each yield an empty part and fail. Refusing a leading slash matters because
// joining an absolute path would discard the root and bucket.
bool ValidKey(std::string_view key) {
    if (key.empty())
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = key.find('/', start);
        if (!ValidPart(key.substr(start, end == std::string_view::npos ? end : end - start)))
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// Wraps a finished answer so that callers use the same operation type as for a store that answers
// later.
template <typename Answer>
std::shared_ptr<ObjectStoreOperation<Answer>> Done(Answer answer) {
    auto operation = std::make_shared<ObjectStoreOperation<Answer>>();
    operation->Complete(std::move(answer));
    return operation;
}

ObjectData Read(const std::filesystem::path& file, const std::string& name, std::size_t maxBytes) {
    std::error_code error;
    // The error_code overload does not throw; a folder, or a file whose status cannot be read,
    // also counts as NotFound.
    if (!std::filesystem::is_regular_file(file, error))
        return Failure<ObjectData>(ObjectStoreError::NotFound, "NoSuchKey",
                                   "get " + name + ": no such object");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return Failure<ObjectData>(ObjectStoreError::Service, "",
                                   "get " + name + ": " + error.message());
    // Tested before the buffer is allocated, so an oversized object costs no memory. An object of
    // exactly maxBytes is accepted.
    if (size > maxBytes)
        return Failure<ObjectData>(
            ObjectStoreError::TooLarge, "",
            "get " + name + ": the object is larger than " + std::to_string(maxBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    ObjectData data;
    data.body.resize(static_cast<std::size_t>(size));
    // A file that shrank after its size was taken gives a short read, which fails instead of
    // returning a body padded with zeros. An empty file reads zero bytes and succeeds.
    if (!in || !in.read(reinterpret_cast<char*>(data.body.data()),
                        static_cast<std::streamsize>(data.body.size())))
        return Failure<ObjectData>(ObjectStoreError::Service, "",
                                   "get " + name + ": the file could not be read");
    return data;
}

KeyList List(const std::filesystem::path& folder, const std::string& bucket,
             const std::string& prefix) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return Failure<KeyList>(ObjectStoreError::NotFound, "NoSuchBucket",
                                "list " + bucket + ": no such bucket");
    KeyList list;
    std::filesystem::recursive_directory_iterator walk(folder, error);
    if (error)
        return Failure<KeyList>(ObjectStoreError::Service, "",
                                "list " + bucket + ": " + error.message());
    for (const std::filesystem::recursive_directory_iterator end; walk != end;
         walk.increment(error)) {
        if (error)
            return Failure<KeyList>(ObjectStoreError::Service, "",
                                    "list " + bucket + ": " + error.message());
        // A separate error code, so an entry whose type cannot be read is skipped without ending
        // the walk. Folders are skipped as keys but still descended into, so an empty folder
        // leaves no trace in the list.
        std::error_code kind;
        if (!walk->is_regular_file(kind))
            continue;
        std::string key = walk->path().lexically_relative(folder).generic_string();
        // The prefix is plain text, not a folder: "lev" matches "levels/1.json", and an empty
        // prefix matches every key.
        if (key.starts_with(prefix))
            list.keys.push_back(std::move(key));
    }
    // Byte order, as object stores list.
    std::sort(list.keys.begin(), list.keys.end());
    return list;
}

}  // namespace

LocalObjectStore::LocalObjectStore(std::filesystem::path root, bool makeCurrent)
    : ObjectStore(makeCurrent), root_(std::move(root)) {}

std::shared_ptr<GetOperation> LocalObjectStore::GetObject(const std::string& bucket,
                                                          const std::string& key,
                                                          std::size_t maxBytes) {
    const std::string name = bucket + "/" + key;
    // The names are checked before they are joined into a path, as Read does no checking of its
    // own.
    if (!ValidBucket(bucket) || !ValidKey(key))
        return Done(Failure<ObjectData>(ObjectStoreError::InvalidRequest, "",
                                        "get \"" + name + "\": not a bucket and key"));
    return Done(Read(root_ / bucket / key, name, maxBytes));
}

std::shared_ptr<ListOperation> LocalObjectStore::ListKeys(const std::string& bucket,
                                                          const std::string& prefix) {
    // The prefix needs no check: it is only compared with keys already found and never becomes
    // part of a path.
    if (!ValidBucket(bucket))
        return Done(Failure<KeyList>(ObjectStoreError::InvalidRequest, "",
                                     "list \"" + bucket + "\": not a bucket"));
    return Done(List(root_ / bucket, bucket, prefix));
}

}  // namespace platform
