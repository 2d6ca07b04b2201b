#include "platform/widgets/icons.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

// Resource initialisers must be called from the global namespace.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace corvane {
namespace {

struct LoadedFamilies {
    QString solid, regular, brands;
};

LoadedFamilies& families() {
    static LoadedFamilies loaded;
    return loaded;
}

QString addFont(const QString& resource) {
    const int id = QFontDatabase::addApplicationFont(resource);
    const QStringList names = QFontDatabase::applicationFontFamilies(id);
    return names.isEmpty() ? QString() : names.front();
}

} // namespace

void Icons::load() {
    initIconResources();
    families() = {addFont(QStringLiteral(":/fonts/fa-solid-900.ttf")), addFont(QStringLiteral(":/fonts/fa-regular-400.ttf")),
                  addFont(QStringLiteral(":/fonts/fa-brands-400.ttf"))};
}

QIcon Icons::icon(Style style, char32_t codePoint, QColor color) {
    const LoadedFamilies& loaded = families();
    QFont font(style == Style::brands ? loaded.brands : style == Style::regular ? loaded.regular : loaded.solid);
    font.setWeight(style == Style::solid ? QFont::Black : QFont::Normal);
    font.setPixelSize(48);
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    return QIcon(pixmap);
}

} // namespace corvane
