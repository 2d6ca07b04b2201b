#pragma once

#include <QObject>
#include <QString>

namespace corvane {

// For the start-up benchmark: once the page with this object name (or anything in it) is first
// painted, prints the process's peak memory and quits.
class FirstPaintExit : public QObject {
public:
    FirstPaintExit(QString pageName, QObject* parent) : QObject(parent), _pageName(std::move(pageName)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInPage(QObject* object) const;

    QString _pageName;
    bool _seen = false;
};

} // namespace corvane
