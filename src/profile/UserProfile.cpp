#include "profile/UserProfile.h"

UserProfile* UserProfile::Instance() {
    if (UserProfile* current = instance.Get())
        return current;
    instance = engine::Object::FindObjectOfType<UserProfile>();
    return instance.Get();
}
