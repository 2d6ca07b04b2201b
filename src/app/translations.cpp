#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace corvane {
namespace {

// The first of the user's languages that has a catalogue of this name; English has none.
bool install(QCoreApplication& application, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale::system(), name, QStringLiteral("_"), folder) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

QString translationsFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/corvane/translations");
}

void installTranslations(QCoreApplication& application) {
    if (install(application, QStringLiteral("corvane"), translationsFolder()))
        install(application, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace corvane
