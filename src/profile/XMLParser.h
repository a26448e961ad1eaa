#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "engine/FileSystem.h"
#include "profile/DataEncryptor.h"

namespace spotdiff {

// XML documents in the packaged resources and in the data folder, each file read or written
// whole, optionally through the stored-data cipher. Sub-folders of the data folder are named by
// the enciphered form of their text (the folder text "None" is the data folder itself).
//
// Every write is atomic (a temporary file renamed over the old one), so an interrupted save
// leaves the previous file. The folders are set once at start-up by SetFolders; until then
// every call fails (nothing, false, or an error result). Main thread only.
class XMLParser {
  public:
    XMLParser() = delete;

    enum class FileLocation {
        ApplicationResource = 1,  // packaged, read-only, addressed without extension
        PersistantResource = 2,   // a file in the data folder, addressed by file name
    };

    enum class PersistantDirectory {
        CommonLevels = 0,
        SpecialLevels = 1,
        Episodelevels = 2,
        None = 3
    };

    using Document = std::unique_ptr<pugi::xml_document>;

    // Why a document could not be read.
    enum class ReadError {
        None,
        Missing,     // no such file or resource, or no folder is set to look in
        Unreadable,  // the file is there but its bytes cannot be read or do not decipher
        Malformed,   // the text is not XML with a root element
        BadName,     // the name leaves its folder, or the location is unknown
    };
    // The document, never null on success.
    using Read = engine::Result<Document, ReadError>;

    // "CommonLevels", ..., "None": the folder texts the file calls take.
    static std::string_view DirectoryName(PersistantDirectory directory);

    // The data folder and the packaged resources this process uses.
    static void SetFolders(std::filesystem::path dataFolder, std::filesystem::path resourceFolder);
    static const std::filesystem::path& DataFolder();
    // No data folder is set: the player's files live in memory for this run (a screenshot
    // run), and their skipped writes are not errors.
    static bool KeepsDataInMemory() { return DataFolder().empty(); }
    static const std::filesystem::path& ResourceFolder();

    // The document, or why there is none (the message names the file and the reason); never
    // throws, and a failure logs nothing: the caller, who knows what the file is for, does. A data
    // file read with `isEncrypted` may be clear text (read as it is, with one error line, as
    // the cipher reports text that is not Base64) or enciphered twice (both layers read).
    // A data file that reads only under the built-in key while another key is configured is
    // rewritten under the configured key once it has parsed (atomically; one log line).
    // Packaged resources are never deciphered; "DataFiles/LevelData" is looked up as
    // "DataFiles/LevelData.xml", then ".txt", then as written.
    static Read ParseXML(std::string_view fileName, FileLocation location, bool isEncrypted,
                         std::string_view directoryName);
    // What ParseXML reads of an enciphered file in the data folder itself before parsing it:
    // the clear text and the form it was stored in; nothing where ParseXML fails for want of
    // the file or of a text that deciphers. A caller that takes the text as XML hands it to
    // KeepStoredForm, which rewrites a file read only under the built-in key as ParseXML does.
    static std::optional<DataEncryptor::StoredText> ReadStoredText(std::string_view fileName);
    static void KeepStoredForm(std::string_view fileName, const DataEncryptor::StoredText& read);

    // ApplicationResource: always true (resources are not tested); PersistantResource: whether
    // the file is in the data folder; anything else: false.
    static bool FileExists(std::string_view path, FileLocation location);
    // Whether the sub-folder (named by the enciphered text when `doEncrypt`) holds `fileName`.
    static bool FileExistsInDirectory(std::string_view fileName, std::string_view directoryName,
                                      bool doEncrypt);
    static bool DirectoryExists(std::string_view directoryName);
    // Deletes the enciphered sub-folder with everything in it; a missing one is success.
    static engine::FileResult DeleteDirectory(std::string_view directoryName);
    // Deletes `fileName` (by its plain name, as saves write it) from the enciphered sub-folder;
    // a missing file is success.
    static engine::FileResult DeleteFile(std::string_view fileName, std::string_view directoryName);

    // Writes the document (indented, no declaration), enciphered when `doEncrypt`, into the
    // enciphered sub-folder, creating it when missing.
    static engine::FileResult SaveXMLToPath(const pugi::xml_document& xDoc,
                                            std::string_view fileName,
                                            std::string_view directoryName, bool doEncrypt);
    // Writes the document (indented, no declaration), enciphered when `doEncrypt`, to
    // `fileName` in the data folder, replacing the whole file at once.
    static engine::FileResult SaveXML(const pugi::xml_document& xDoc, std::string_view fileName,
                                      bool doEncrypt);
    // Stores nothing: downloaded files are handed here and deliberately dropped.
    static void SaveXMLFromPath(std::string_view fileName, std::span<const std::uint8_t> bytes);

    // The document's text as saves write it: indented, without a declaration. A carriage
    // return in a text is written as "&#13;", so it reads back as itself, not as a line feed.
    static std::string DocumentText(const pugi::xml_document& xDoc);
    // The parsed text, or null when it is not XML with a root element.
    static Document ParseText(std::string_view text);

  private:
    static bool FolderSet();
    static std::filesystem::path SubFolder(std::string_view directoryName, bool doEncrypt);
};

}  // namespace spotdiff
