// The project's own language file, generated from resources/texts/, for
// tests that check the texts a person reads.
#pragma once

#include <string>

namespace harness {

// The generated "vi2.json".
const char* gameTextsFile();

// Loads the generated file into the shared LanguageManager; false when it
// is missing or does not parse.
bool loadGameTexts();

// The text of `key` in the generated file (read once, apart from the shared
// LanguageManager), or empty when the file lacks it.
std::string gameText(const std::string& key);

}  // namespace harness
