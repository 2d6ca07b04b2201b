#include "platform/widgets/icons.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QResource>

// Resource initialisers must be called from the global namespace.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace corvane {
namespace {

QString resourceOf(Icons::Style style) {
    switch (style) {
    case Icons::Style::regular:
        return QStringLiteral(":/fonts/fa-regular-400.ttf");
    case Icons::Style::brands:
        return QStringLiteral(":/fonts/fa-brands-400.ttf");
    case Icons::Style::solid:
        break;
    }
    return QStringLiteral(":/fonts/fa-solid-900.ttf");
}

// Each style's font is registered when first drawn, straight from the embedded bytes: a page
// without icons (the login page) costs none of them.
QString familyOf(Icons::Style style) {
    static QHash<Icons::Style, QString> families;
    if (const auto found = families.constFind(style); found != families.cend())
        return *found;
    const QResource resource(resourceOf(style));
    // No copy while the resource is stored uncompressed, as the fonts are.
    const QStringList names =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFontFromData(resource.uncompressedData()));
    return families[style] = names.isEmpty() ? QString() : names.front();
}

} // namespace

void Icons::load() { initIconResources(); }

QIcon Icons::icon(Style style, char32_t codePoint, QColor color) {
    QFont font(familyOf(style));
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
