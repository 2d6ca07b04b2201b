#pragma once

#include "platform/route_table.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace corvane {

// Shows one page at a time, chosen by path; every navigation and every refresh passes the redirect
// callback, which may send the user elsewhere.
class Router : public QObject {
    Q_OBJECT
public:
    using Redirect = RouteTable::Redirect;
    static constexpr int redirectLimit = RouteTable::redirectLimit;
    static inline const QString notFoundPageKey = QStringLiteral("notFoundPage");

    Router(std::vector<Route> routes, QString initialLocation, Redirect redirect, QObject* parent = nullptr);
    ~Router() override;

    // The widget that hosts the current page; put it into a window.
    QWidget* view() const { return _view; }
    // The path shown now; empty before the first navigation.
    const QString& location() const { return _location; }
    QWidget* currentPage() const { return _page; }
    const Route* route(const QString& location) const { return _routes.find(location); }

    void start();
    // Replaces the current page with the one at path, after redirects.
    void go(const QString& path);
    // Re-runs the redirect callback for the current location.
    void refresh();

Q_SIGNALS:
    // A new page has replaced the one before.
    void pageShown();

private:
    void show(const QString& path);
    QWidget* build(const QString& path) const;

    RouteTable _routes;
    QString _initialLocation;
    Redirect _redirect;
    QPointer<QWidget> _view;
    QVBoxLayout* _layout = nullptr;
    QPointer<QWidget> _page;
    QString _location;
};

} // namespace corvane
