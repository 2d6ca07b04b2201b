#include "platform/router.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace corvane {
namespace {

QWidget* notFoundPage(const QString& path) {
    auto* page = new QLabel(QStringLiteral("page not found: ") + path);
    page->setObjectName(QStringLiteral("notFoundPage"));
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
    if (const auto target = resolve(path))
        show(*target);
}

void Router::refresh() {
    if (_location.isEmpty())
        return;
    const auto target = resolve(_location);
    if (target && *target != _location)
        show(*target);
}

std::optional<QString> Router::resolve(const QString& target) const {
    QStringList chain{target};
    for (;;) {
        const auto next = _redirect ? _redirect(chain.back()) : std::nullopt;
        if (!next || *next == chain.back())
            return chain.back();
        chain << *next;
        if (chain.size() > redirectLimit + 1 || chain.indexOf(*next) != chain.size() - 1) {
            _log.severe(QStringLiteral("Redirect loop stopped: ") + chain.join(QStringLiteral(" => ")));
            return std::nullopt;
        }
    }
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
}

QWidget* Router::build(const QString& path) const {
    const auto route = std::find_if(_routes.begin(), _routes.end(), [&](const Route& r) { return r.path == path; });
    return route == _routes.end() ? notFoundPage(path) : route->build();
}

} // namespace corvane
