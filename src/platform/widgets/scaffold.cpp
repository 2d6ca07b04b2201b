#include "platform/widgets/scaffold.h"

#include "platform/widgets/glyphs.h"
#include "platform/widgets/icons.h"
#include "platform/widgets/notice_bar.h"
#include "platform/widgets/plain_label.h"
#include "platform/widgets/snack_bar.h"
#include "platform/widgets/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace corvane {
namespace {

constexpr int drawerWidth = 280;
// Only title-bar buttons get a style sheet: a page without them (the login page) loads no style
// sheet machinery at all.
const QString titleBarButtonStyle = QStringLiteral("QToolButton { border: 2px solid transparent; border-radius: 4px; padding: 4px; }"
                                                   " QToolButton:focus { border-color: white; }");

void colour(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}

} // namespace

Scaffold::Scaffold(const QString& title, QWidget* parent) : QWidget(parent) {
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);

    auto* titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setAutoFillBackground(true);
    titleBar->setMinimumHeight(48);
    Theme::follow(titleBar, [titleBar](const Colours& colours) { colour(titleBar, colours.brand, colours.onBrand); });
    _titleBar = new QHBoxLayout(titleBar);
    _titleBar->setContentsMargins(8, 6, 8, 6);
    auto* titleLabel = plainLabel(title, titleBar);
    titleLabel->setObjectName(titleKey);
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(18);
    titleLabel->setFont(titleFont);
    _titleBar->addWidget(titleLabel, 1);
    _layout->addWidget(titleBar);
}

void Scaffold::setBody(QWidget* body) {
    _body = body;
    _layout->addWidget(body, 1);
}

QToolButton* Scaffold::addAction(const QIcon& icon, const QString& name, const QString& objectName) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(titleBarButtonStyle);
    _titleBar->addWidget(button);
    if (!focusProxy())
        setFocusProxy(button);
    return button;
}

void Scaffold::addToTitleBar(QWidget* widget) { _titleBar->addWidget(widget); }

void Scaffold::setDrawer(QWidget* drawer) {
    _drawer = drawer;
    drawer->setParent(this);
    drawer->setAutoFillBackground(true);
    drawer->hide();
    auto* menu = new QToolButton(this);
    menu->setObjectName(openDrawerButtonKey);
    menu->setIcon(Icons::icon(glyphs::menu, Icons::Tone::onBrand));
    menu->setIconSize(QSize(22, 22));
    menu->setToolTip(tr("Open navigation menu"));
    menu->setAccessibleName(tr("Open navigation menu"));
    menu->setStyleSheet(titleBarButtonStyle);
    connect(menu, &QToolButton::clicked, this, &Scaffold::openDrawer);
    _titleBar->insertWidget(0, menu);
    setFocusProxy(menu);
}

void Scaffold::openDrawer() {
    if (!_drawer)
        return;
    placeOverlays();
    _drawer->show();
    _drawer->raise();
    if (auto* firstEntry = _drawer->findChild<QAbstractButton*>())
        firstEntry->setFocus();
}

void Scaffold::closeDrawer() {
    if (_drawer)
        _drawer->hide();
}

bool Scaffold::isDrawerOpen() const { return _drawer && _drawer->isVisible(); }

void Scaffold::showSnackBar(const QString& message, std::chrono::milliseconds duration) {
    SnackBar::of(this).showMessage(message, duration);
}

QLabel* Scaffold::snackBar() { return &SnackBar::of(this); }

NoticeBar& Scaffold::noticeBar() {
    if (!_noticeBar) {
        _noticeBar = new NoticeBar(this);
        _layout->insertWidget(1, _noticeBar);
    }
    return *_noticeBar;
}

void Scaffold::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
}

void Scaffold::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isDrawerOpen()) {
        closeDrawer();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Scaffold::placeOverlays() {
    if (_drawer)
        _drawer->setGeometry(0, 0, drawerWidth, height());
}

} // namespace corvane
