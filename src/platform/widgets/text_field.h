#pragma once

#include <QLineEdit>
#include <QWidget>
#include <optional>

class QLabel;

namespace corvane {

// A labelled single-line field with an error line under it; the control key names the line edit.
class TextField : public QWidget {
    Q_OBJECT
public:
    TextField(const QString& label, const QString& controlKey, QWidget* parent = nullptr);

    QLineEdit* edit() const { return _edit; }
    void setTextHidden(bool hidden) { _edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal); }
    void setError(const std::optional<QString>& error);

private:
    QLineEdit* _edit;
    QLabel* _error;
};

} // namespace corvane
