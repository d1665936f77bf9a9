/*
 * Chooses the program's language and installs its texts. StoredLanguage reads the setting,
 * ChosenLanguage weighs it against the environment and the system, and InstallLanguage loads the
 * catalogue and sets the locale to match. The application object must exist before
 * InstallLanguage, since it owns the translators.
 */
#include "app/Language.h"

#include "app/SettingsStore.h"
#include "base/Localized.h"
#include "platform/ProgramFiles.h"
#include "session/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

namespace {

// Set only once the program's own catalogue is loaded, so falling back to English leaves it false.
bool translated = false;

bool Ships(const QString& code) {
    return std::any_of(ShippedLanguages.begin(), ShippedLanguages.end(),
                       [&](const ShippedLanguage& l) { return code == QLatin1String(l.Code); });
}

// The Qt-free code's texts come from the same catalogues as the windows'.
std::string FromCatalogue(const char* context, const char* source, int count) {
    // The count selects the plural form and fills in %n.
    return QCoreApplication::translate(context, source, nullptr, count).toStdString();
}

} // namespace

bool WindowsTranslated() {
    return translated;
}

// The environment variable hides the stored setting even when its code is unknown; the system's
// languages then decide. They are tried in order by their first part, so "de-AT" counts as "de",
// and English listed first wins over a shipped language after it.
QString ChosenLanguage(const std::string& stored) {
    const QString forced = qEnvironmentVariable("TUNARIA_LANGUAGE");
    const QString choice = !forced.isEmpty() ? forced : QString::fromStdString(stored);
    if (choice == QLatin1String("en") || Ships(choice))
        return choice;
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QString code = name.section(QLatin1Char('-'), 0, 0).toLower();
        if (code == QLatin1String("en") || Ships(code))
            return code;
    }
    return QStringLiteral("en");
}

std::string StoredLanguage() {
    try {
        TSettingsStore settings;
        if (!settings.OpenPath(SoftwareKey, false) || !settings.OpenPath(TunariaKey, false))
            return {};
        return Read(settings, LanguageSetting);
    } catch (const TSettingsError&) {
        return {}; // start-up says what fails
    }
}

QString InstallLanguage(const QString& code) {
    // English numbers are the C locale's, whatever the desktop's language: as they always were.
    QLocale::setDefault(QLocale::c());
    if (!Ships(code))
        return QStringLiteral("en");
    const std::string name = "tunaria_" + code.toStdString() + ".qm";
    // An installed translator must stay alive, so the application owns it.
    auto* ours = new QTranslator(QCoreApplication::instance());
    if (!ours->load(QString::fromStdString(
            platform::FindProgramFile(name, platform::ProgramFileKind::Translation)))) {
        delete ours;
        return QStringLiteral("en");
    }
    QCoreApplication::installTranslator(ours);
    // Qt's own texts (the file dialogs' buttons, the context menus of text boxes), when installed.
    auto* qt = new QTranslator(QCoreApplication::instance());
    // Failure here is not fatal: the program's own texts stay translated.
    if (qt->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    // Reached only with the catalogue in place, so a missing one leaves English texts with English
    // numbers.
    const QLocale locale(code);
    QLocale::setDefault(locale);
    SetDigitGroupSeparator(locale.groupSeparator().toStdString());
    SetTextCatalogue(&FromCatalogue);
    translated = true;
    return code;
}
