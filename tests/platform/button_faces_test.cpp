#include "platform/widgets/edge_style.h"
#include "platform/widgets/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

using namespace corvane;

namespace {

// The base style under the application's own, noting under which palette each button face and scroll
// bar is asked for: the base style caches a face or an arrow per palette cache key.
class FaceRecorder : public QProxyStyle {
public:
    explicit FaceRecorder(std::set<qint64>& keys) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), _keys(keys) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelButtonCommand || element == PE_PanelButtonTool)
            _keys.insert(option->palette.cacheKey());
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ScrollBar)
            _keys.insert(option->palette.cacheKey());
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    std::set<qint64>& _keys;
};

// A page built anew, as the router builds one for each visit: its buttons take the application's
// palette as it is then.
QImage drawnPage() {
    QWidget page;
    auto* row = new QHBoxLayout(&page);
    row->addWidget(new QPushButton(QStringLiteral("Login"), &page));
    auto* tool = new QToolButton(&page);
    tool->setText(QStringLiteral("Edit"));
    row->addWidget(tool);
    // A bar in colours of its own, as the title bar is.
    auto* bar = new QWidget(&page);
    QPalette barColours = bar->palette();
    barColours.setColor(QPalette::Window, QColor(0x1976d2));
    barColours.setColor(QPalette::ButtonText, Qt::white);
    bar->setPalette(barColours);
    auto* barButton = new QToolButton(bar);
    barButton->setText(QStringLiteral("Sign out"));
    (new QHBoxLayout(bar))->addWidget(barButton);
    row->addWidget(bar);
    auto* scrollBar = new QScrollBar(Qt::Vertical, &page);
    scrollBar->setRange(0, 100);
    row->addWidget(scrollBar);
    page.resize(360, 60);
    return page.grab().toImage();
}

} // namespace

// However many pages are built, their buttons' faces and scroll bars are asked for under one palette per
// set of colours, and drawn as before.
TEST(ButtonFaces, PagesBuiltAnewShareOnePalettePerSetOfColours) {
    std::set<qint64> keys;
    for (const ColourScheme scheme : {ColourScheme::light, ColourScheme::dark}) {
        Theme::instance().apply(scheme);
        QApplication::setStyle(new EdgeStyle(new FaceRecorder(keys)));
        keys.clear();
        const QImage first = drawnPage();
        ASSERT_FALSE(keys.empty());
        const std::set<qint64> afterOnePage = keys;
        QImage last;
        for (int visit = 0; visit < 5; ++visit)
            last = drawnPage();
        EXPECT_EQ(keys, afterOnePage) << "each page's buttons or scroll bars cached faces of their own";
        EXPECT_EQ(last, first) << "the shared palette drew them otherwise";
    }
}
