// The language the windows speak: the one chosen in Options ("Language"), else the desktop's locale.
// English is the source language and needs no catalogue; the others are Qt catalogues
// (tunaria_<code>.qm) found beside the program in the build tree, else in share/tunaria/translations.
#pragma once

#include <QString>

#include <array>
#include <string>

class SettingsStorePort;

struct ShippedLanguage {
    const char* Code; // the stored value and the catalogue's suffix
    const char* Name; // in its own language, as Options lists it
};
inline constexpr std::array<ShippedLanguage, 5> ShippedLanguages{{
    {"de", "Deutsch"},
    {"fr", "Fran\u00e7ais"},
    {"es", "Espa\u00f1ol"},
    {"ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
    {"ja", "\u65e5\u672c\u8a9e"},
}};

// The language a run speaks: TUNARIA_LANGUAGE when set (a code, or "en"; for tests and trials), else
// the stored choice, else the first of the desktop's languages that ships ("en" when none does).
QString ChosenLanguage(const std::string& stored);

// The stored choice of a later run, read before any window exists; empty (the system's) when there is
// none or the settings cannot be read.
std::string StoredLanguage();

// Loads the language's catalogues (ours and Qt's own), makes its locale the default for the numbers,
// dates and times the windows show (the C locale's for English), and gives the Qt-free code its
// texts. Returns the code in use ("en" when the catalogue cannot be loaded).
QString InstallLanguage(const QString& code);

// Whether the windows speak another language than English (a catalogue is installed).
bool WindowsTranslated();
