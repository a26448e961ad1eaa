#pragma once

#include <string>
#include <utility>

namespace spotdiff {

// A font per Indian language (by the font's name), for content that wants one.
struct IndianlanguagesDetails {
    IndianlanguagesDetails(int id_, std::string languageName, std::string languageLocale_,
                           std::string languageFont)
        : id(id_),
          LanguageName(std::move(languageName)),
          languageLocale(std::move(languageLocale_)),
          LanguageFont(std::move(languageFont)) {}

    int id;
    std::string LanguageName;
    std::string languageLocale;
    std::string LanguageFont;
};

}  // namespace spotdiff
