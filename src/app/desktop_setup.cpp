#include "app/desktop_setup.h"

#include "app/translations.h"
#include "platform/net/system_proxy.h"
#include "platform/widgets/icons.h"
#include "platform/widgets/theme.h"

#include <malloc.h>

namespace corvane {

void DesktopSetup::prepareProcess() { mallopt(M_ARENA_MAX, 1); }

void DesktopSetup::nameAndTranslate(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    installTranslations(application);
}

DesktopSetup::DesktopSetup() {
    SystemProxyFactory::install();
    Icons::load();
    Theme::instance().apply(_appearance.scheme());
    QObject::connect(&_appearance, &DesktopAppearance::schemeChanged, &Theme::instance(), &Theme::apply);
    _appearance.start();
}

} // namespace corvane
