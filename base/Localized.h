// Texts a person reads, for Qt-free code. The program installs a catalogue (Qt's translations) at
// start-up; without one, every text is its English source, as the tests and the files we write see it.
// lupdate reads Localized() as QCoreApplication::translate and TUNARIA_TR as QT_TRANSLATE_NOOP
// (translations/CMakeLists.txt), so both land in the .ts files with their context.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a constant text for the translators; the window that shows it looks it up by the same context.
#define TUNARIA_TR(context, text) text

// Looks a text up: (context, English source, a count or -1) -> the shown text, a count's form chosen
// and put in for %n. Set once, before any thread reads it.
using TextCatalogue = std::string (*)(const char* context, const char* source, int count);
void SetTextCatalogue(TextCatalogue catalogue);

// The text in the chosen language; `source` itself when no catalogue is installed or it has none.
std::string Localized(const char* context, const char* source);
// The same for a text that counts: %n in it is `count`, in the language's form for that number (one
// call per English form; `comment` is for the translators and may be null).
std::string LocalizedCount(const char* context, const char* source, const char* comment, int count);

// Replaces %1 to %9 in a localized pattern (a translation may reorder them); other % stay as they are.
std::string Substitute(std::string_view pattern, std::initializer_list<std::string_view> values);

// The separator between groups of three digits in numbers the windows show ("," in English). Files we
// write never use it.
void SetDigitGroupSeparator(const std::string& separator);
std::string DigitGroupSeparator();
