#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace corvane {

// A lasting notice across the top of a page or dialog, with at most one button. It holds one notice at
// a time: a newer one replaces the older. A screen reader speaks each notice as it appears.
class NoticeBar : public QFrame {
    Q_OBJECT
public:
    static inline const QString noticeBarKey = QStringLiteral("noticeBar");
    static inline const QString textKey = QStringLiteral("noticeBarText");
    static inline const QString buttonKey = QStringLiteral("noticeBarButton");

    explicit NoticeBar(QWidget* parent = nullptr);

    // An empty buttonText shows no button.
    void showNotice(const QString& text, const QString& buttonText = {});
    // Changes the text of the notice shown, without speaking it again.
    void updateText(const QString& text);
    void clear();

    QString text() const;
    QPushButton* button() const { return _button; }

Q_SIGNALS:
    void buttonClicked();

private:
    QLabel* _text;
    QPushButton* _button;
};

} // namespace corvane
