#include "platform/widgets/router.h"

#include "platform/widgets/plain_label.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane {
namespace {

QWidget* notFoundPage(const QString& path) {
    auto* page = plainLabel(QCoreApplication::translate("Router", "page not found: %1").arg(path), nullptr);
    page->setObjectName(Router::notFoundPageKey);
    page->setAlignment(Qt::AlignCenter);
    return page;
}

} // namespace

Router::Router(std::vector<Route> routes, QString initialLocation, Redirect redirect, QObject* parent)
    : QObject(parent), _routes(std::move(routes)), _initialLocation(std::move(initialLocation)),
      _redirect(std::move(redirect)), _view(new QWidget) {
    _layout = new QVBoxLayout(_view);
    _layout->setContentsMargins(0, 0, 0, 0);
}

Router::~Router() {
    if (_view && !_view->parent())
        delete _view;
}

void Router::start() { go(_initialLocation); }

void Router::go(const QString& path) {
    // Going where the vet already is runs the redirect rule but keeps the page and what is typed in it.
    if (const auto target = _routes.resolve(path, _redirect); target && *target != _location)
        show(*target);
}

void Router::refresh() {
    if (_location.isEmpty())
        return;
    const auto target = _routes.resolve(_location, _redirect);
    if (target && *target != _location)
        show(*target);
}

void Router::show(const QString& path) {
    QWidget* next = build(path);
    if (_page) {
        _layout->removeWidget(_page);
        _page->hide();
        _page->deleteLater();
    }
    _page = next;
    _location = path;
    _layout->addWidget(next);
    next->show();
    next->setFocus(Qt::OtherFocusReason);
    Q_EMIT pageShown();
}

QWidget* Router::build(const QString& path) const {
    const Route* found = _routes.find(path);
    return found && found->build ? found->build() : notFoundPage(path);
}

} // namespace corvane
