#pragma once

#include <QString>

class QCoreApplication;

namespace corvane {

// Where the catalogues lie: share/corvane/translations beside the folder of the executable, in the
// build tree as once installed.
QString translationsFolder();

// Installs the catalogues of the user's language, chosen from LANGUAGE, LC_ALL, LC_MESSAGES and LANG
// in that order, with Qt's own for its standard texts. Without a catalogue for it, texts stay English.
void installTranslations(QCoreApplication& application);

} // namespace corvane
