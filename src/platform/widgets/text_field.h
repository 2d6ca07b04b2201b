#pragma once

#include <QLineEdit>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace corvane {

// A labelled single-line field with an error line under it; the control key names the line edit.
class TextField : public QWidget {
    Q_OBJECT
public:
    TextField(const QString& label, const QString& controlKey, QWidget* parent = nullptr);
    // The object name of the error line under the field with this control key.
    static QString errorKeyOf(const QString& controlKey) { return controlKey + QStringLiteral("_error"); }

    QLineEdit* edit() const { return _edit; }
    // Makes this a password field: its text hidden, a button at its end that shows it while on (off
    // again each time the field is shown), and a hint under it while Caps Lock is on.
    void makePasswordField();
    static QString showPasswordKeyOf(const QString& controlKey) { return controlKey + QStringLiteral("_showPassword"); }
    static QString capsLockKeyOf(const QString& controlKey) { return controlKey + QStringLiteral("_capsLock"); }
    // A read-only field takes the window's colour, so that it does not invite typing.
    void setReadOnly(bool readOnly);
    void setError(const std::optional<QString>& error);
    bool hasError() const;
    // A small progress indicator at the right end of the field, while something about its value runs.
    void setBusy(bool busy);
    static QString progressKeyOf(const QString& controlKey) { return controlKey + QStringLiteral("_progressIndicator"); }
    // Runs for each stroke of Enter in the field; a held key's repeats do not count.
    void setOnEnter(std::function<void()> onEnter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeProgress();
    void showWhetherReadOnly();
    void showPassword(bool shown);
    void followCapsLock(const QEvent* event);

    QLineEdit* _edit;
    QLabel* _error;
    QWidget* _progress = nullptr;
    QAction* _showPassword = nullptr;
    QLabel* _capsLock = nullptr;
    std::function<void()> _onEnter;
};

// Where the focus goes after a failed submission: the first of the fields that shows an error, else
// the submit control, else the first field. A control hidden while the submission ran has lost the
// focus to whatever came next.
void focusAfterFailure(const QList<TextField*>& fields, QWidget* submit);

} // namespace corvane
