/*
 * Sends one level's marks to its cloud row and records in the local progress whether they arrived,
 * either from the answer or at once when nothing was sent.
 */
#include "cloud/CloudLevelRows.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "cloud/AWSManager.h"
#include "cloud/CloudAttributes.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

// The progress row's upload mark, when the progress owner is up.
void MarkUploaded(int levelNo, bool uploaded) {
    if (UserDataManager* progress = UserDataManager::Existing())
        progress->UpdateUploadedLevelStatus(levelNo, uploaded, true);
}

}  // namespace

// Only a reference to the table name is kept, so the string passed in must outlive this object.
CloudLevelRows::CloudLevelRows(const std::string& levelTable) : levelTable_(levelTable) {}

void CloudLevelRows::SendCompletedLevel(int levelNo) const {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const auto found = std::find_if(profile->levelDataList.begin(), profile->levelDataList.end(),
                                    [levelNo](const std::shared_ptr<LevelImageData>& entry) {
                                        // Skips null entries, which also makes the double
                                        // dereference of the found entry below valid.
                                        return entry && entry->levelNo == levelNo;
                                    });
    if (found == profile->levelDataList.end())
        return;
    std::vector<AttributeField> key = {
        CloudAttributes::Text("Uniqueid", AWSManager::UniqueId()),
        CloudAttributes::Number("LevelNo", levelNo),
    };
    // The answer can come after this call has returned, so the callback captures the level number
    // by value and nothing of this object.
    const bool sent =
        AWSManager::UpdateItem(levelTable_, std::move(key), CloudAttributes::ForLevel(**found),
                               [levelNo](bool success) { MarkUploaded(levelNo, success); });
    if (!sent)
        MarkUploaded(levelNo, false);
}

}  // namespace spotdiff
