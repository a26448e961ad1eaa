/*
 * Loads, saves and deletes XML documents below a data folder, and reads bundled ones from a
 * resource folder; both folders live in the current FrameState. File names are checked before they
 * are joined to a path, and sub-folder names are normally enciphered on disk. A stored document
 * passes from file text through optional deciphering to the pugixml parser, and one that needed
 * the built-in key is then rewritten under the configured key. Saving runs the other way, from
 * document to text to cipher to file. SetFolders has to come first, because without a data folder
 * stored files are neither found nor written.
 */
#include "profile/XMLParser.h"

#include <iostream>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/Log.h"
#include "frame/FrameState.h"
#include "profile/DataEncryptor.h"

namespace fs = std::filesystem;
using engine::FileError;
using engine::FileResult;
using engine::FileSystem;

namespace spotdiff {

namespace {

// ParseXML compares its directory name with this text to read straight from the data folder, so it
// must stay equal to what DirectoryName answers for None.
constexpr std::string_view kDataFolderItself = "None";

// Looked up afresh on each call, so the paths follow whichever FrameState is current. The
// reference is what lets SetFolders assign through it.
FrameState::Folders& CurrentFolders() {
    return FrameState::Current().folders;
}

FileResult Failed(FileError kind, std::string message) {
    return FileResult::Failure(kind, std::move(message));
}

// A name below a root: relative, not empty, and never climbing out of the root.
bool StaysInside(std::string_view name) {
    // An embedded NUL would end the path early in C file calls, so the file opened would not be
    // the one whose name was checked.
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return false;
    const fs::path path{std::string(name)};
    if (path.is_absolute())
        return false;
    // Whole components are compared: "a..b" passes, while "a/../b" is refused even though it would
    // end up inside the root.
    for (const auto& part : path) {
        if (part == "..")
            return false;
    }
    return true;
}

// The stored-form reading of a data file: clear text as it is, one or two cipher layers peeled.
// A file still in clear text logs the cipher's one format-error line, as deciphering it does
// (an empty or blank file is empty Base64, not a format error).
DataEncryptor::CipherResult<DataEncryptor::StoredText> ClearTextOf(const fs::path& path,
                                                                   const std::string& stored) {
    auto read = DataEncryptor::DecryptStored(stored);
    if (read && read.value.form == DataEncryptor::StoredForm::Clear &&
        stored.find_first_not_of(" \t\r\n") != std::string::npos)
        engine::LogWarning("XMLParser")
            << "'" << path.filename().string() << "' is not Base64; it is read as clear text";
    return read;
}

// A file that read only under the built-in key, while another key is configured, is written
// again under the configured one (atomically), so the next read needs no second try. A write
// that fails leaves the old file, which still reads.
void RekeyIfBuiltIn(const fs::path& path, const DataEncryptor::StoredText& read) {
    // Clear text is left as it is; only a file that needed the built-in key is rewritten.
    if (read.form != DataEncryptor::StoredForm::BuiltInKey)
        return;
    engine::LogInfo("XMLParser") << "'" << path.filename().string()
                                 << "' is enciphered under the built-in key; it is rewritten "
                                    "under the configured key";
    // A cipher failure and a write failure are folded into one result. It is only logged, because
    // the caller already holds the readable text.
    const auto cipher = DataEncryptor::Encrypt(read.clear);
    const FileResult written = cipher ? FileSystem::WriteText(path, cipher.value)
                                      : FileResult::Failure(FileError::IoError, cipher.message);
    if (!written)
        engine::LogWarning("XMLParser") << "could not rewrite it: " << written.message;
}

// A parsed text as a read's answer.
XMLParser::Read Parsed(const std::string& name, XMLParser::Document document) {
    if (!document)
        return XMLParser::Read::Failure(XMLParser::ReadError::Malformed,
                                        "'" + name + "' is not an XML document");
    return XMLParser::Read::Success(std::move(document));
}

FileResult WriteDocument(const fs::path& path, const pugi::xml_document& xDoc, bool doEncrypt) {
    std::string text = XMLParser::DocumentText(xDoc);
    // Enciphering comes before the file is touched, so a cipher failure leaves the previously
    // saved file as it was.
    if (doEncrypt) {
        auto cipher = DataEncryptor::Encrypt(text);
        if (!cipher)
            return Failed(FileError::IoError,
                          "enciphering '" + path.native() + "' failed: " + cipher.message);
        text = std::move(cipher.value);
    }
    FileResult result = FileSystem::WriteText(path, text);
    if (!result)
        engine::LogError("XMLParser") << "could not save: " << result.message;
    return result;
}

}  // namespace

std::string_view XMLParser::DirectoryName(PersistantDirectory directory) {
    switch (directory) {
        case PersistantDirectory::CommonLevels:
            return "CommonLevels";
        case PersistantDirectory::SpecialLevels:
            return "SpecialLevels";
        case PersistantDirectory::Episodelevels:
            return "Episodelevels";
        case PersistantDirectory::None:
            break;
    }
    // Serves None as well as any number outside the enumeration, so both mean the data folder
    // itself.
    return kDataFolderItself;
}

void XMLParser::SetFolders(fs::path dataFolder, fs::path resourceFolder) {
    CurrentFolders() = FrameState::Folders{std::move(dataFolder), std::move(resourceFolder)};
}

const fs::path& XMLParser::DataFolder() {
    return CurrentFolders().data;
}
const fs::path& XMLParser::ResourceFolder() {
    return CurrentFolders().resources;
}

bool XMLParser::FolderSet() {
    return !CurrentFolders().data.empty();
}

// An empty path is the failure answer. Callers must test for it before appending a file name,
// since an empty path joined with a name would point into the working directory.
fs::path XMLParser::SubFolder(std::string_view directoryName, bool doEncrypt) {
    if (!FolderSet())
        return {};
    std::string name(directoryName);
    if (doEncrypt) {
        // Finding a folder again relies on the same name enciphering to the same text each time,
        // because SaveXMLToPath and the later lookups each work it out anew.
        auto enciphered = DataEncryptor::GetEncryptedString(directoryName);
        if (!enciphered)
            return {};
        name = std::move(enciphered.value);
    }
    // The check runs on the final name, after enciphering, as that is what reaches the disk. A '/'
    // is refused because it would name a nested folder instead of one directly below the data
    // folder.
    if (!StaysInside(name) || name.find('/') != std::string::npos)
        return {};
    return DataFolder() / name;
}

std::string XMLParser::DocumentText(const pugi::xml_document& xDoc) {
    std::ostringstream out;
    xDoc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    // The writer leaves a carriage return in element text as it is, and every XML reader
    // turns a bare one (or CR LF) into a line feed. Written as a character reference it reads
    // back as itself; the writer's own layout holds line feeds only, so every CR is text.
    std::string text = out.str();
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '\r')
            escaped += "&#13;";
        else
            escaped += c;
    }
    return escaped;
}

// Gives null for malformed text and also for text without a root element, such as a lone comment.
// pugixml's load_buffer works on its own copy, so the document does not depend on the text
// afterwards.
XMLParser::Document XMLParser::ParseText(std::string_view text) {
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed =
        document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed || !document->document_element())
        return nullptr;
    return document;
}

// Reads and deciphers without rewriting anything, and reduces each failure to an empty optional. A
// caller that finds the text usable can pass the result to KeepStoredForm to have the key brought
// up to date.
std::optional<DataEncryptor::StoredText> XMLParser::ReadStoredText(std::string_view fileName) {
    if (!StaysInside(fileName) || !FileExists(fileName, FileLocation::PersistantResource))
        return std::nullopt;
    const fs::path path = DataFolder() / std::string(fileName);
    auto stored = FileSystem::ReadText(path);
    if (!stored)
        return std::nullopt;
    auto read = ClearTextOf(path, stored.value);
    if (!read)
        return std::nullopt;
    return std::move(read.value);
}

// The second half of ReadStoredText, kept separate so that a caller can judge the text before the
// file is overwritten. It expects the same file name the text was read from.
void XMLParser::KeepStoredForm(std::string_view fileName, const DataEncryptor::StoredText& read) {
    if (FolderSet() && StaysInside(fileName))
        RekeyIfBuiltIn(DataFolder() / std::string(fileName), read);
}

XMLParser::Read XMLParser::ParseXML(std::string_view fileName, FileLocation location,
                                    bool isEncrypted, std::string_view directoryName) {
    const std::string name(fileName);
    if (!StaysInside(fileName))
        return Read::Failure(ReadError::BadName, "'" + name + "' leaves its folder");
    switch (location) {
        case FileLocation::PersistantResource: {
            fs::path path;
            if (directoryName == kDataFolderItself) {
                if (!FileExists(fileName, location))
                    return Read::Failure(ReadError::Missing, "'" + name + "' is not stored");
                path = DataFolder() / name;
            } else {
                // The folder name is looked up in enciphered form whatever isEncrypted says; that
                // flag concerns the file's contents only.
                if (!FileExistsInDirectory(fileName, directoryName, true))
                    return Read::Failure(ReadError::Missing, "'" + name + "' is not stored in " +
                                                                 std::string(directoryName));
                path = SubFolder(directoryName, true) / name;
            }
            auto stored = FileSystem::ReadText(path);
            if (!stored)
                return Read::Failure(ReadError::Unreadable, stored.message);
            // The text is parsed exactly as stored, so an enciphered file read with the flag off
            // is reported as Malformed.
            if (!isEncrypted)
                return Parsed(name, ParseText(stored.value));
            const auto read = ClearTextOf(path, stored.value);
            if (!read)
                return Read::Failure(ReadError::Unreadable,
                                     "'" + name + "' does not decipher: " + read.message);
            // Parsing comes before the rewrite, so a file that deciphers to something other than
            // XML is not overwritten.
            Read document = Parsed(name, ParseText(read.value.clear));
            if (document)
                RekeyIfBuiltIn(path, read.value);
            return document;
        }
        // Bundled resources are read as clear text: isEncrypted and directoryName play no part
        // here.
        case FileLocation::ApplicationResource: {
            if (ResourceFolder().empty())
                return Read::Failure(ReadError::Missing,
                                     "no resource folder is set to find '" + name + "' in");
            const std::string base = (ResourceFolder() / name).native();
            // Extensions are appended, not replaced, and tried in this order: "levels" looks for
            // levels.xml, levels.txt, then levels. The first one that exists decides the answer,
            // even if it cannot be read or parsed.
            for (const char* extension : {".xml", ".txt", ""}) {
                const fs::path candidate = base + extension;
                if (!FileSystem::FileExists(candidate))
                    continue;
                auto text = FileSystem::ReadText(candidate);
                if (!text)
                    return Read::Failure(ReadError::Unreadable, text.message);
                return Parsed(name, ParseText(text.value));
            }
            return Read::Failure(ReadError::Missing, "no resource '" + name + "'");
        }
    }
    return Read::Failure(ReadError::BadName, "'" + name + "' is asked for at an unknown location");
}

bool XMLParser::FileExists(std::string_view path, FileLocation location) {
    switch (location) {
        case FileLocation::ApplicationResource:
            // Answered without a look at the disk; whether the resource is really there shows only
            // when ParseXML reports Missing.
            return true;
        case FileLocation::PersistantResource:
            return FolderSet() && StaysInside(path) &&
                   FileSystem::FileExists(DataFolder() / std::string(path));
    }
    return false;
}

// The doEncrypt flag applies to the folder name alone; the file name is used as given.
bool XMLParser::FileExistsInDirectory(std::string_view fileName, std::string_view directoryName,
                                      bool doEncrypt) {
    const fs::path folder = SubFolder(directoryName, doEncrypt);
    if (folder.empty() || !StaysInside(fileName))
        return false;
    return FileSystem::FolderExists(folder) &&
           FileSystem::FileExists(folder / std::string(fileName));
}

bool XMLParser::DirectoryExists(std::string_view directoryName) {
    const fs::path folder = SubFolder(directoryName, true);
    return !folder.empty() && FileSystem::FolderExists(folder);
}

FileResult XMLParser::DeleteDirectory(std::string_view directoryName) {
    const fs::path folder = SubFolder(directoryName, true);
    if (folder.empty())
        return Failed(FileError::InvalidPath, "no sub-folder for that name");
    // A folder that is already gone is not treated as an error, so the call can be repeated.
    // DeleteFile handles an absent file the same way.
    if (!FileSystem::FolderExists(folder))
        return {};
    return FileSystem::DeleteFolder(folder);
}

FileResult XMLParser::DeleteFile(std::string_view fileName, std::string_view directoryName) {
    const fs::path folder = SubFolder(directoryName, true);
    if (folder.empty() || !StaysInside(fileName))
        return Failed(FileError::InvalidPath, "no file of that name in a sub-folder");
    if (!FileExistsInDirectory(fileName, directoryName, true))
        return {};
    return FileSystem::DeleteFile(folder / std::string(fileName));
}

// The folder name is always enciphered, and doEncrypt covers only the contents. A file saved
// enciphered must be read with isEncrypted on; one saved clear can be read either way, since the
// deciphering step accepts clear text.
FileResult XMLParser::SaveXMLToPath(const pugi::xml_document& xDoc, std::string_view fileName,
                                    std::string_view directoryName, bool doEncrypt) {
    const fs::path folder = SubFolder(directoryName, true);
    if (folder.empty() || !StaysInside(fileName))
        return Failed(FileError::InvalidPath, "no file of that name in a sub-folder");
    // Made before the write so that the first save into a sub-folder has somewhere to go.
    if (FileResult made = FileSystem::CreateFolder(folder); !made)
        return made;
    return WriteDocument(folder / std::string(fileName), xDoc, doEncrypt);
}

FileResult XMLParser::SaveXML(const pugi::xml_document& xDoc, std::string_view fileName,
                              bool doEncrypt) {
    if (!FolderSet())
        return Failed(FileError::InvalidPath, "the data folder is not set");
    // Unlike a sub-folder name, a file name may contain '/', so a relative path such as "a/b.xml"
    // passes; no folder is created for it here.
    if (!StaysInside(fileName))
        return Failed(FileError::InvalidPath,
                      "'" + std::string(fileName) + "' is not a file name in the data folder");
    return WriteDocument(DataFolder() / std::string(fileName), xDoc, doEncrypt);
}

void XMLParser::SaveXMLFromPath(std::string_view /*fileName*/,
                                std::span<const std::uint8_t> /*bytes*/) {}

}  // namespace spotdiff
