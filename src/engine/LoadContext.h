#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class GameObject;

// One problem found while reading an object tree.
struct LoadIssue {
    enum class Severity { Warning, Error };
    Severity severity = Severity::Error;
    std::string path;  // object path inside the tree, "Root/Child/Leaf"
    std::string message;
};

// State shared by everything that reads one object tree (a layout file, a clone): collects
// problems with the object path they occurred at, and offers services to components.
//
// Services are looked up by type, so a reader can hand components a resolver the object
// model does not know about (pictures, handlers, ...) without this class growing:
//     ctx.SetService<PictureResolver>(&resolver);            // the reader
//     if (auto* r = ctx.Service<PictureResolver>()) ...      // a component
// A service pointer is not owned and must outlive the read.
class LoadContext {
  public:
    LoadContext() = default;
    explicit LoadContext(std::string source) : source_(std::move(source)) {}
    virtual ~LoadContext() = default;
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    // The file (or other origin) being read; empty for clones.
    const std::string& Source() const { return source_; }

    // Records a problem at the current object path.
    void Error(std::string message);
    void Warning(std::string message);
    const std::vector<LoadIssue>& Issues() const { return issues_; }
    bool HasErrors() const { return errorCount_ > 0; }
    std::size_t ErrorCount() const { return errorCount_; }
    // Every issue on its own line: "<source>: <path>: <message>" (warnings say so).
    std::string Describe() const;

    // Reports every key of the JSON object `in` not listed in `known` as an error. The keys
    // the object model itself consumes ("type", "enabled") always count as known.
    void ReportUnknownKeys(const nlohmann::json& in, std::initializer_list<std::string_view> known);

    // Object path of the object being read ("Root/Child"); maintained by the tree reader.
    const std::string& Path() const { return path_; }
    // The object whose components are being read, or null outside a component read.
    GameObject* CurrentObject() const { return currentObject_; }
    // When cloning: the original component the one being read was written from, so it can
    // share state that does not survive the JSON form (a loaded picture, say). Null when
    // reading a file.
    const Component* CloneSource() const { return cloneSource_; }

    template <typename T>
    void SetService(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <typename T>
    T* Service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Tree reader only: enters/leaves a child object path segment.
    void PushPath(std::string_view name);
    void PopPath();
    void SetCurrent(GameObject* object, const Component* cloneSource) {
        currentObject_ = object;
        cloneSource_ = cloneSource;
    }

  private:
    void Add(LoadIssue::Severity severity, std::string message);

    std::string source_;
    std::string path_;
    std::vector<std::size_t> pathMarks_;
    std::vector<LoadIssue> issues_;
    std::size_t errorCount_ = 0;
    GameObject* currentObject_ = nullptr;
    const Component* cloneSource_ = nullptr;
    std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
