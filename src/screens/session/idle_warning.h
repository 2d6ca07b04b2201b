#pragma once

#include <QPointer>
#include <QWidget>

namespace corvane {

class NoticeBar;
class Router;

// The countdown before a sign-out for being idle, above the dialog in front or else the page shown,
// with a focused "Stay signed in" button. Any input ends it (the idle monitor tells); the button is
// for those who press it through a screen reader's action, which is no input.
class IdleWarning : public QObject {
    Q_OBJECT
public:
    explicit IdleWarning(Router& router);
    ~IdleWarning() override;

    void show(int secondsLeft);
    void count(int secondsLeft);
    // Gives the focus back to where it was.
    void hide();

Q_SIGNALS:
    void stayRequested();

private:
    NoticeBar* barInFront();

    Router& _router;
    QPointer<NoticeBar> _bar;
    // A bar made over a dialog for this warning alone, deleted with it.
    bool _barIsOwn = false;
    QPointer<QWidget> _focusBefore;
};

} // namespace corvane
