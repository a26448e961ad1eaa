/*
 * Turns layout text into immutable, shareable documents and documents into live object trees.
 * Parsing checks the JSON, splits it into root trees stored hidden, and collects as many errors as
 * it can; a document comes out only when there is no error. Instantiate then works in phases over
 * all roots: expand placed windows into copies of their trees, build, warn about duplicate names,
 * bind, and only then activate. A LoadContext runs through the build phases, gathering issues
 * under the object path pushed at that moment, so each PushPath needs its PopPath. Any error by
 * the end of binding destroys everything built.
 */
#include "engine/LayoutLoader.h"

#include <exception>
#include <map>
#include <set>
#include <utility>

#include "engine/Bindings.h"
#include "engine/FileSystem.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/PictureStore.h"
#include "engine/TreeSerializer.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Kind = LayoutDocument::Kind;

constexpr const char* kPlaceKey = "window";

// The key alone decides, whatever its value is, so {"window": 5} is still treated as a placing
// form and CheckPlacement gets to report the bad value.
bool IsPlacement(const Json& node) {
    return node.is_object() && node.contains(kPlaceKey);
}

// The string at `key` of an object node; empty when absent or not a string.
std::string StringAt(const Json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The name an object node will carry, for error paths before anything is built.
std::string NodeName(const Json& node) {
    // A given name wins over the placed window's name: {"window": "hud", "name": "top"} gives
    // "top", {"window": "hud"} gives "hud". A value of the wrong type is passed over, and "?"
    // keeps the error path at its full depth.
    if (!node.is_object())
        return "?";
    if (auto it = node.find("name"); it != node.end() && it->is_string())
        return it->get<std::string>();
    if (auto it = node.find(kPlaceKey); it != node.end() && it->is_string())
        return it->get<std::string>();
    return "?";
}

// Records the keys that appear twice in one JSON object while the text is parsed (the
// parser itself keeps the last silently, which would let a pasted-and-edited line pass).
// Each duplicate is kept with the path of tokens to the object that holds it.
class DuplicateKeys {
  public:
    // The tokens are copied when the duplicate is seen, because the frames they come from are
    // popped as parsing goes on.
    struct Found {
        std::vector<std::string> tokens;
        std::string key;
    };

    // Keeps one frame for each open object or array, in step with the parser. Returning true tells
    // the parser to keep the value, so watching does not change the parsed document.
    bool OnEvent(Json::parse_event_t event, const Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                frames_.emplace_back().isArray = false;
                // The flag stays set once raised, even after the nesting closes again. The 256th
                // open container is still accepted and the 257th raises it.
                tooDeep_ = tooDeep_ || frames_.size() > kMaxDepth;
                break;
            case Json::parse_event_t::array_start:
                frames_.emplace_back().isArray = true;
                tooDeep_ = tooDeep_ || frames_.size() > kMaxDepth;
                break;
            case Json::parse_event_t::key: {
                Frame& frame = frames_.back();
                frame.key = parsed.get<std::string>();
                // The set holds the keys seen so far in this object only, so equal keys in
                // different objects do not clash. A key given three times is recorded twice.
                if (!frame.keys.insert(frame.key).second)
                    found_.push_back(Found{TokensToTop(), frame.key});
                break;
            }
            case Json::parse_event_t::value:
                // A plain value has no frame of its own, so it only moves the enclosing array on
                // by one.
                Advance();
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                // Pop first, then advance: the container that just closed was itself an element,
                // and it is the array around it that has to count it.
                frames_.pop_back();
                Advance();
                break;
        }
        return true;
    }

    const std::vector<Found>& Duplicates() const { return found_; }
    // Nesting beyond any real layout, refused before the recursive readers walk it.
    bool TooDeep() const { return tooDeep_; }
    // Objects and arrays both count. A child object sits inside its parent's "children" array and
    // so costs two levels: the nth object of a chain in a window file is at level 2n - 1, which
    // allows 128 nested objects.
    static constexpr std::size_t kMaxDepth = 256;

  private:
    struct Frame {
        bool isArray = false;
        std::size_t index = 0;  // arrays: index of the element being read
        std::string key;        // objects: the key being read
        std::set<std::string> keys;
    };

    // Does nothing when the parent is an object, where the key names the position, or when the
    // outermost value has just closed.
    void Advance() {
        if (!frames_.empty() && frames_.back().isArray)
            ++frames_.back().index;
    }
    // Tokens from the document to the innermost open object.
    std::vector<std::string> TokensToTop() const {
        std::vector<std::string> tokens;
        // Stops before the last frame, since that one is the object holding the duplicate and its
        // current key is the duplicate itself. In {"children": [{}, {"a": 1, "a": 2}]} the frames
        // are object, array and object, and the tokens are "children", "1".
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i)
            tokens.push_back(frames_[i].isArray ? std::to_string(frames_[i].index)
                                                : frames_[i].key);
        return tokens;
    }

    std::vector<Frame> frames_;
    std::vector<Found> found_;
    bool tooDeep_ = false;
};

// Object path of the node the tokens lead into, plus the tokens left inside that node
// ("components/0"), for a duplicate key. Windows start at the root object; scenes at "roots".
std::pair<std::string, std::string> LocateTokens(const Json& doc, Kind kind,
                                                 const std::vector<std::string>& tokens) {
    // Follows pairs of list key and index for as long as they lead from object to object. In a
    // window named "hud" the tokens children, 0, components, 1 give the path "hud/" plus the first
    // child's name, and the rest "components/1".
    std::string path;
    const Json* node = &doc;
    std::size_t i = 0;
    if (kind == Kind::Window)
        path = NodeName(doc);
    const char* listKey = kind == Kind::Window ? "children" : "roots";
    while (i + 1 < tokens.size() && node->is_object() && tokens[i] == listKey) {
        auto list = node->find(tokens[i]);
        if (list == node->end() || !list->is_array())
            break;
        const std::size_t index = std::stoul(tokens[i + 1]);
        // The document holds just the last value of a repeated key, so an index counted in an
        // earlier "children" array can lie past the end of the one that was kept. The walk then
        // stops and the leftover tokens go into the rest.
        if (index >= list->size())
            break;
        node = &(*list)[index];
        path += (path.empty() ? "" : "/") + NodeName(*node);
        i += 2;
        // "roots" can only come first, in a scene; below that level objects nest through
        // "children".
        listKey = "children";
    }
    std::string rest;
    for (; i < tokens.size(); ++i)
        rest += (rest.empty() ? "" : "/") + tokens[i];
    return {path, rest};
}

std::string MalformedMessage(const Json::parse_error& e, std::string_view text) {
    std::string what = e.what();
    // The library says "[json.exception.parse_error.N] parse error at line L, column C: why".
    const std::size_t at = what.find("parse error at line ");
    // Cuts the library's prefix but keeps the words from "at line" on, so the message reads
    // "malformed JSON at line L, column C: why".
    if (at != std::string::npos)
        return "malformed JSON " + what.substr(at + std::string_view("parse error ").size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": " + what;
}

// Checks the keys of a placing form; returns false (with errors) when it is unusable.
bool CheckPlacement(const Json& node, const std::string& path, const std::string& source,
                    std::vector<LayoutError>& errors) {
    auto error = [&](std::string message) {
        errors.push_back(LayoutError{LayoutError::Severity::Error, source, path, message});
    };
    bool ok = true;
    // Goes on after a bad key, so one pass reports every problem of the form.
    for (const auto& item : node.items()) {
        const std::string& key = item.key();
        if (key == kPlaceKey) {
            if (!item.value().is_string() || item.value().get<std::string>().empty()) {
                error("\"window\": expected the name of a packaged window");
                ok = false;
            }
        } else if (key == "name") {
            if (!item.value().is_string() || item.value().get<std::string>().empty()) {
                error("\"name\": expected a non-empty string");
                ok = false;
            }
        } else if (key == "active") {
            if (!item.value().is_boolean()) {
                error("\"active\": expected true or false");
                ok = false;
            }
        } else {
            // Other keys are refused because expansion replaces the whole node by the placed
            // window's tree, and anything else written here would be lost without notice.
            error("unknown property \"" + key +
                  "\" of a placed window (it takes \"window\", \"name\" and \"active\")");
            ok = false;
        }
    }
    return ok;
}

// Walks the children of a tree for placing forms: checks them and tells whether any exists.
bool ScanPlacements(const Json& node, const std::string& path, const std::string& source,
                    std::vector<LayoutError>& errors) {
    // Looks below `node` only; whether `node` itself is a placing form is for the caller to check.
    bool any = false;
    auto children = node.find("children");
    if (!node.is_object() || children == node.end() || !children->is_array())
        return false;
    for (const Json& child : *children) {
        const std::string childPath = path + "/" + NodeName(child);
        // A placing form is not descended into: its children come from the placed window, and a
        // "children" key of its own is already reported as unknown.
        if (IsPlacement(child)) {
            any = true;
            CheckPlacement(child, childPath, source, errors);
        } else {
            // The recursive call stands left of the || so that it runs even when `any` is already
            // true. The other way round, errors in later siblings would be skipped.
            any = ScanPlacements(child, childPath, source, errors) || any;
        }
    }
    return any;
}

// Reads a root tree's "active" flag and stores the tree hidden.
LayoutDocument::Root MakeRoot(Json tree, const std::string& source,
                              std::vector<LayoutError>& errors) {
    LayoutDocument::Root root;
    const std::string path = NodeName(tree);
    // The placing form is kept as written, with its "active" value, because ExpandPlacement reads
    // that value when the root is built.
    if (IsPlacement(tree)) {
        root.placesWindow = true;
        CheckPlacement(tree, path, source, errors);
        root.tree = std::move(tree);
        return root;
    }
    if (auto it = tree.find("active"); it != tree.end()) {
        if (it->is_boolean())
            root.active = it->get<bool>();
        else
            errors.push_back(LayoutError{LayoutError::Severity::Error, source, path,
                                         "\"active\": expected true or false"});
    }
    // Written even when the file gave no flag. The wanted state lives on in root.active, and
    // Instantiate applies it after binding.
    tree["active"] = false;
    root.tree = std::move(tree);
    return root;
}

// Duplicate sibling names make path lookups ambiguous (the first wins): worth a warning.
void WarnDuplicateNames(const std::vector<GameObject*>& siblings, std::string_view kind,
                        LoadContext& ctx) {
    std::map<std::string, int> seen;
    for (GameObject* sibling : siblings) {
        // Comparing with exactly 2 gives one warning for each repeated name, however many siblings
        // share it.
        if (++seen[sibling->Name()] == 2)
            ctx.Warning("more than one " + std::string(kind) + " named \"" + sibling->Name() +
                        "\"; paths reach only the first");
    }
}

void WarnDuplicateNamesInTree(GameObject& object, const GameObject& root, LoadContext& ctx) {
    const std::vector<GameObject*> children = object.Children();
    // Popped again before the recursion, because each call works out its path from the tree root;
    // leaving it pushed would stack one full path on another.
    ctx.PushPath(Bindings::PathInTree(object, root));
    WarnDuplicateNames(children, "child", ctx);
    ctx.PopPath();
    for (GameObject* child : children)
        WarnDuplicateNamesInTree(*child, root, ctx);
}

std::vector<LayoutError> ToErrors(const LoadContext& ctx) {
    std::vector<LayoutError> out;
    // All issues get the context's single source, so a problem inside a placed window is listed
    // under the document being built, and the object path tells where it is.
    for (const LoadIssue& issue : ctx.Issues())
        out.push_back(LayoutError{issue.severity, ctx.Source(), issue.path, issue.message});
    return out;
}

// Collects a file's errors under its source name.
struct FileErrors {
    // Both members are references: the source string and the error list have to outlive this
    // object. In Parse they are its own parameter and its result.
    const std::string& source;
    std::vector<LayoutError>& errors;
    void Add(std::string path, std::string message) const {
        errors.push_back(
            LayoutError{LayoutError::Severity::Error, source, std::move(path), std::move(message)});
    }
};

// Reads the text as one JSON object, naming every duplicate key by where it sits. Answers
// false (with the error added) when the text is not such an object.
bool ReadDocument(std::string_view text, Kind kind, const FileErrors& errors, Json& doc) {
    DuplicateKeys duplicates;
    try {
        doc = Json::parse(
            text.begin(), text.end(),
            [&duplicates](int, Json::parse_event_t event, Json& parsed) {
                return duplicates.OnEvent(event, parsed);
            },
            true, false);
    } catch (const Json::parse_error& e) {
        errors.Add("", MalformedMessage(e, text));
        return false;
    } catch (const std::exception& e) {
        errors.Add("", std::string("malformed JSON: ") + e.what());
        return false;
    }
    // Comes before LocateTokens and the readers, since ScanPlacements and later steps call
    // themselves once per level of children.
    if (duplicates.TooDeep()) {
        errors.Add("",
                   "nested deeper than " + std::to_string(DuplicateKeys::kMaxDepth) + " levels");
        return false;
    }
    if (!doc.is_object()) {
        errors.Add("", kind == Kind::Window
                           ? "a window file holds one object tree {\"name\": ..., ...}"
                           : "a scene file holds {\"name\": ..., \"roots\": [...]}");
        return false;
    }
    // Duplicates do not end the reading: the answer stays true so that the readers can add further
    // errors, while the errors added here already keep Parse from handing out a document.
    for (const auto& found : duplicates.Duplicates()) {
        auto [path, inside] = LocateTokens(doc, kind, found.tokens);
        errors.Add(path, "duplicate key \"" + found.key + "\"" +
                             (inside.empty() ? std::string() : " in " + inside));
    }
    return true;
}

// A window file: one named tree that may place other windows inside but is no placement itself.
void ReadWindow(Json doc, const FileErrors& errors, LayoutDocument& document) {
    auto name = doc.find("name");
    if (name == doc.end() || !name->is_string() || name->get<std::string>().empty()) {
        errors.Add("", "the root object has no \"name\"");
        return;
    }
    if (IsPlacement(doc)) {
        errors.Add(NodeName(doc), "a window file's root cannot place another window");
        return;
    }
    document.name = name->get<std::string>();
    // The scan and the name both have to be taken before the next statement moves `doc` away,
    // after which `name` no longer points to anything usable.
    document.placesWindows = ScanPlacements(doc, document.name, errors.source, errors.errors);
    document.roots.push_back(MakeRoot(std::move(doc), errors.source, errors.errors));
}

// A scene file: {"name": ..., "roots": [trees]}; every bad root is named, the good ones kept.
void ReadScene(Json& doc, const FileErrors& errors, LayoutDocument& document) {
    // Neither an unknown property nor a missing name ends the reading; only a missing or wrong
    // "roots" does, because nothing is left to check then.
    for (const auto& item : doc.items()) {
        if (item.key() != "name" && item.key() != "roots")
            errors.Add("", "unknown scene property \"" + item.key() +
                               "\" (a scene takes \"name\" and \"roots\")");
    }
    auto name = doc.find("name");
    if (name == doc.end() || !name->is_string() || name->get<std::string>().empty())
        errors.Add("", "the scene has no \"name\"");
    else
        document.name = name->get<std::string>();
    auto roots = doc.find("roots");
    if (roots == doc.end() || !roots->is_array()) {
        errors.Add("", "\"roots\" must be an array of object trees");
        return;
    }
    for (std::size_t i = 0; i < roots->size(); ++i) {
        Json& tree = (*roots)[i];
        if (!tree.is_object()) {
            // The number counts from 0, so the first entry is root #0.
            errors.Add("", "root #" + std::to_string(i) + " must be an object tree");
            continue;
        }
        const std::string path = NodeName(tree);
        // The flag gathers over all roots. As in ScanPlacements, the call below comes before the
        // || so that every root gets checked even once the flag is set.
        document.placesWindows = IsPlacement(tree) || document.placesWindows;
        document.placesWindows =
            ScanPlacements(tree, path, errors.source, errors.errors) || document.placesWindows;
        // Moves the tree out of the array, so this entry must not be read afterwards.
        document.roots.push_back(MakeRoot(std::move(tree), errors.source, errors.errors));
    }
}

}  // namespace

LayoutLoader::LayoutLoader(ObjectWorld& world) : world_(world) {}

ParsedLayout LayoutLoader::Parse(std::string_view text, std::string source, Kind kind) {
    ParsedLayout out;
    const FileErrors errors{source, out.errors};
    Json doc;
    if (!ReadDocument(text, kind, errors, doc))
        return out;
    auto document = std::make_shared<LayoutDocument>();
    document->kind = kind;
    // A copy, because `errors` still refers to `source` while the readers run.
    document->source = source;
    if (kind == Kind::Window)
        ReadWindow(std::move(doc), errors, *document);
    else
        ReadScene(doc, errors, *document);
    // The document is filled in even when errors turn up, to find as many as possible in one go,
    // and is dropped here if any entry is an error. Entries of lesser severity let it through.
    for (const auto& error : out.errors) {
        if (error.IsError())
            return out;
    }
    out.document = std::move(document);
    return out;
}

ParsedLayout LayoutLoader::ParseFile(const std::filesystem::path& file, Kind kind) {
    Result<std::string, FileError> text = FileSystem::ReadText(file);
    if (!text) {
        ParsedLayout out;
        out.errors.push_back(LayoutError{LayoutError::Severity::Error, file.string(), "",
                                         "cannot read the file: " + text.message});
        return out;
    }
    return Parse(text.value, file.string(), kind);
}

bool LayoutLoader::IsValidName(std::string_view name) {
    // The explicit length of 3 brings the NUL into the searched set; without it the view would end
    // at the NUL and cover just the two slashes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::filesystem::path LayoutLoader::FindFile(const std::vector<std::filesystem::path>& roots,
                                             std::string_view folder, std::string_view name) {
    // Checked before any path is put together, so a name with a separator is never joined to a
    // root.
    if (!IsValidName(name))
        return {};
    // The order of `roots` is the priority: a file in an earlier root hides one of the same name
    // in a later root.
    for (const auto& root : roots) {
        std::filesystem::path file = root / folder / (std::string(name) + ".json");
        if (FileSystem::FileExists(file))
            return file;
    }
    return {};
}

std::vector<std::string> LayoutLoader::ListNames(const std::vector<std::filesystem::path>& roots,
                                                 std::string_view folder) {
    // The set does both the sorting and the merging of a name found under several roots. FindFile
    // picks the first root that has it.
    std::set<std::string> names;
    for (const auto& root : roots) {
        Result<std::vector<std::filesystem::path>, FileError> files =
            FileSystem::ListFiles(root / folder, ListOrder::ByName);
        for (const auto& file : files.value) {
            if (file.extension() == ".json")
                names.insert(file.stem().string());
        }
    }
    return {names.begin(), names.end()};
}

void LayoutLoader::PrepareContext(LoadContext& ctx) const {
    if (pictures_ != nullptr)
        ctx.SetService<PictureStore>(pictures_);
    // Runs last, so the setup function finds the picture store already registered when there is
    // one.
    if (contextSetup_)
        contextSetup_(ctx);
}

bool LayoutLoader::ExpandPlacement(Json& node, LoadContext& ctx,
                                   std::vector<std::string>& chain) const {
    // These values are copied out because `node` is overwritten further down, by the stub or by
    // the placed tree, which ends the life of `activeIt` too.
    const std::string window = StringAt(node, kPlaceKey);
    const std::string rename = StringAt(node, "name");
    const auto activeIt = node.find("active");
    const bool hasActive = activeIt != node.end() && activeIt->is_boolean();
    const bool activeOverride = hasActive && activeIt->get<bool>();

    // A placement that cannot be expanded becomes an empty object of that name, so the rest
    // of the tree is still built and checked.
    auto stub = [&] {
        node = Json{{"name", rename.empty() ? window : rename}, {"active", false}};
        // Without a flag the stub counts as active, the same default a root has. The tree is still
        // discarded in the end, since an error is recorded before each use of the stub.
        return hasActive ? activeOverride : true;
    };
    // The chain holds the windows open around this node, outermost first. If "hud" places "shop"
    // and that places "hud", the chain is hud, shop and the message shows "hud -> shop -> hud".
    // Without this test the expansion would never end.
    for (const std::string& open : chain) {
        if (open == window) {
            std::string loop;
            for (const std::string& step : chain)
                loop += step + " -> ";
            ctx.Error("window \"" + window + "\" places itself (" + loop + window + ")");
            return stub();
        }
    }
    if (!windowSource_) {
        ctx.Error("places window \"" + window + "\" but no window library is set");
        return stub();
    }
    std::string error;
    std::shared_ptr<const LayoutDocument> placed = windowSource_(window, error);
    // One root is required because the placing form is a single node and can be replaced by a
    // single tree only.
    if (placed == nullptr || placed->roots.size() != 1) {
        ctx.Error("placed window \"" + window +
                  "\": " + (error.empty() ? std::string("not found") : error));
        return stub();
    }
    const LayoutDocument::Root& root = placed->roots.front();
    // Has to be a copy: the document is shared and constant, while the name, the flag and nested
    // placements are changed in this tree. `placed` keeps the source of the copy alive until the
    // return.
    node = root.tree;
    if (!rename.empty())
        node["name"] = rename;
    if (placed->placesWindows) {
        // On the chain only while its own children are expanded. Popping it again lets a sibling
        // place the same window; only nesting inside itself is a loop.
        chain.push_back(window);
        ExpandChildren(node, ctx, chain);
        chain.pop_back();
    }
    return hasActive ? activeOverride : root.active;
}

void LayoutLoader::ExpandChildren(Json& node, LoadContext& ctx,
                                  std::vector<std::string>& chain) const {
    auto children = node.find("children");
    if (children == node.end() || !children->is_array())
        return;
    // Children are replaced in place and the array keeps its length, so the iteration stays valid
    // during expansion.
    for (Json& child : *children) {
        // Taken before the expansion, so errors name the child as the placing layout calls it and
        // not by the name in the placed window's file.
        ctx.PushPath(NodeName(child));
        if (IsPlacement(child)) {
            const bool active = ExpandPlacement(child, ctx, chain);
            // A placed tree arrives with "active" set to false, as MakeRoot stored it, and would
            // stay hidden without this. Showing it here runs nothing early, as the root above it
            // is still built hidden.
            child["active"] = active;
        } else if (child.is_object()) {
            ExpandChildren(child, ctx, chain);
        }
        ctx.PopPath();
    }
}

LayoutResult LayoutLoader::Instantiate(const LayoutDocument& document, GameObject* parent,
                                       std::string_view rootName) {
    LoadContext ctx(document.source);
    PrepareContext(ctx);

    struct Built {
        GameObject* root;
        bool active;
    };
    // The flags are kept beside the objects because a root that fails to build leaves no entry, so
    // positions here may not match those in document.roots.
    std::vector<Built> built;
    for (const LayoutDocument::Root& root : document.roots) {
        // Points at the shared tree when nothing has to be expanded, which saves a copy, and at
        // the local `expanded` otherwise. That local must therefore live until Build returns.
        const Json* tree = &root.tree;
        bool active = root.active;
        Json expanded;
        if (document.placesWindows) {
            expanded = root.tree;
            std::vector<std::string> chain;
            // A window starts out on its own chain, so placing itself is caught at the first step.
            // A scene cannot be placed by name and starts empty.
            if (document.kind == Kind::Window)
                chain.push_back(document.name);
            ctx.PushPath(NodeName(expanded));
            if (root.placesWindow)
                active = ExpandPlacement(expanded, ctx, chain);
            else
                ExpandChildren(expanded, ctx, chain);
            ctx.PopPath();
            // Whichever branch ran, the root has to be built hidden; the value to apply later is
            // already held in `active`.
            expanded["active"] = false;
            tree = &expanded;
        }
        if (GameObject* object = TreeSerializer::Build(world_, *tree, parent, ctx))
            built.push_back(Built{object, active});
    }

    std::vector<GameObject*> roots;
    for (const Built& b : built)
        roots.push_back(b.root);
    if (document.kind == Kind::Scene)
        WarnDuplicateNames(roots, "root", ctx);
    for (GameObject* root : roots)
        WarnDuplicateNamesInTree(*root, *root, ctx);
    // Binding runs even when building has recorded errors, so that binding errors are reported in
    // the same attempt.
    for (GameObject* root : roots) {
        if (!root->IsDestroying())
            Bindings::BindTree(*root, ctx);
    }

    LayoutResult result;
    // The count is compared as well, so a root that Build did not return fails the whole layout
    // even if no error was recorded. Of three roots with one missing, the other two are destroyed
    // and result.roots stays empty.
    if (ctx.HasErrors() || built.size() != document.roots.size()) {
        for (GameObject* root : roots)
            world_.Destroy(*root);
        result.issues = ToErrors(ctx);
        return result;
    }
    // Comes after binding and before activation, so hooks already see the final name, while issues
    // recorded earlier carry the name from the file. front() exists because the counts matched and
    // a parsed window has one root.
    if (document.kind == Kind::Window && !rootName.empty())
        built.front().root->SetName(std::string(rootName));
    for (const Built& b : built)
        result.roots.emplace_back(b.root);
    // A loop of its own, so that all roots are in the result before the first hook runs.
    for (const Built& b : built) {
        // An earlier root's hooks may have destroyed a later one.
        if (b.active && !b.root->IsDestroying())
            b.root->SetActive(true);
    }
    result.issues = ToErrors(ctx);
    return result;
}

LayoutResult LayoutLoader::Load(const std::filesystem::path& file, Kind kind, GameObject* parent) {
    ParsedLayout parsed = ParseFile(file, kind);
    if (parsed.document == nullptr) {
        LayoutResult result;
        result.issues = std::move(parsed.errors);
        return result;
    }
    LayoutResult result = Instantiate(*parsed.document, parent);
    // Parse issues go in front to keep the order in which they arose. With a document present,
    // none of them is an error.
    result.issues.insert(result.issues.begin(), parsed.errors.begin(), parsed.errors.end());
    return result;
}

}  // namespace engine
