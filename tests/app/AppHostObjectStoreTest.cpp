#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "platform/LocalObjectStore.h"
#include "platform/S3ObjectStore.h"
#include "support/TempFolder.h"

namespace {

using desktop::AppHost;

AppHost::Variables From(std::map<std::string, std::string> values) {
    return [values](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(std::string(name));
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

// The game plays from a folder unless an endpoint is set; an empty setting counts as none.
TEST(AppHostObjectStoreTest, AFolderUnlessAnEndpointIsSet) {
    const std::filesystem::path resources = UniqueTempFolder("object-store-choice");
    const std::filesystem::path own = resources / "own";
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        std::optional<std::filesystem::path> folder;  // none: S3
    };
    const std::vector<Case> cases = {
        {"nothing set", {}, resources / "objects"},
        {"empty endpoint", {{"SPOTDIFF_S3_ENDPOINT", ""}}, resources / "objects"},
        {"own folder", {{"SPOTDIFF_OBJECT_DIR", own.string()}}, own},
        {"endpoint", {{"SPOTDIFF_S3_ENDPOINT", "http://127.0.0.1:9"}}, std::nullopt},
        {"endpoint over a folder",
         {{"SPOTDIFF_S3_ENDPOINT", "http://127.0.0.1:9"}, {"SPOTDIFF_OBJECT_DIR", own.string()}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = AppHost::OpenObjectStore(From(c.variables), resources);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(platform::ObjectStore::Current(), store.get());
        const auto* local = dynamic_cast<const platform::LocalObjectStore*>(store.get());
        if (c.folder) {
            ASSERT_NE(local, nullptr);
            EXPECT_EQ(local->Root(), *c.folder);
        } else {
            EXPECT_NE(dynamic_cast<const platform::S3ObjectStore*>(store.get()), nullptr);
        }
    }
    std::filesystem::remove_all(resources);
}

}  // namespace
