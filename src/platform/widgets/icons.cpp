#include "platform/widgets/icons.h"

#include "platform/widgets/theme.h"

#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <algorithm>

// Resource initialisers must be called from the global namespace.
static void initIconResources() { Q_INIT_RESOURCE(glyph_fonts); }

namespace corvane {
namespace {

QString resourceOf(GlyphStyle style) {
    return style == GlyphStyle::brands ? QStringLiteral(":/fonts/brands.ttf") : QStringLiteral(":/fonts/solid.ttf");
}

// Each style's font is registered when first drawn, straight from the embedded bytes: a page
// without icons costs none of them.
QString familyOf(GlyphStyle style) {
    static QHash<GlyphStyle, QString> families;
    if (const auto found = families.constFind(style); found != families.cend())
        return *found;
    const QResource resource(resourceOf(style));
    // No copy while the resource is stored uncompressed, as the fonts are.
    const QStringList names =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFontFromData(resource.uncompressedData()));
    return families[style] = names.isEmpty() ? QString() : names.front();
}

// Draws the glyph anew for each size and pixel ratio asked, so that it stays sharp at any scale and
// takes the colours of the scheme shown.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(Glyph glyph, Icons::Tone tone) : _glyph(glyph), _tone(tone) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QFont font(familyOf(_glyph.style));
        font.setWeight(_glyph.style == GlyphStyle::solid ? QFont::Black : QFont::Normal);
        // The glyphs fill about three quarters of their em square.
        font.setPixelSize(std::max(1, rect.height() * 3 / 4));
        painter->save();
        painter->setFont(font);
        painter->setPen(colour(mode));
        painter->drawText(rect, Qt::AlignCenter, QString::fromUcs4(&_glyph.codePoint, 1));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The size comes in device pixels, already multiplied by the scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(_glyph, _tone); }
    QString key() const override { return QStringLiteral("corvane-glyph"); }

private:
    QColor colour(QIcon::Mode mode) const {
        const Colours& colours = Theme::instance().colours();
        QColor colour = _tone == Icons::Tone::onBrand ? colours.onBrand : _tone == Icons::Tone::danger ? colours.danger : colours.glyph;
        if (mode == QIcon::Disabled)
            colour.setAlphaF(0.4);
        return colour;
    }

    Glyph _glyph;
    Icons::Tone _tone;
};

} // namespace

void Icons::load() { initIconResources(); }

QIcon Icons::icon(Glyph glyph, Tone tone) { return QIcon(new GlyphIconEngine(glyph, tone)); }

} // namespace corvane
