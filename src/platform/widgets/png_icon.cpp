#include "platform/widgets/png_icon.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace corvane {
namespace {

class PngIconEngine : public QIconEngine {
public:
    explicit PngIconEngine(QMap<int, QString> filesBySide) : _files(std::move(filesBySide)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    // The smallest file that covers the size, else the largest, scaled down to fit.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (_files.isEmpty() || size.isEmpty())
            return {};
        const auto covering = _files.lowerBound(std::max(size.width(), size.height()));
        const int side = covering == _files.cend() ? _files.lastKey() : covering.key();
        const QPixmap& read = readSide(side);
        return read.isNull() || (read.width() <= size.width() && read.height() <= size.height())
                   ? read
                   : read.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : _files.keys())
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new PngIconEngine(*this); }
    QString key() const override { return QStringLiteral("corvane-png"); }

private:
    const QPixmap& readSide(int side) {
        if (const auto found = _read.constFind(side); found != _read.cend())
            return *found;
        QImageReader reader(_files.value(side), "png");
        reader.setAutoDetectImageFormat(false);
        return *_read.insert(side, QPixmap::fromImage(reader.read()));
    }

    QMap<int, QString> _files;
    QMap<int, QPixmap> _read;
};

} // namespace

QIcon pngIcon(const QMap<int, QString>& filesBySide) { return QIcon(new PngIconEngine(filesBySide)); }

} // namespace corvane
