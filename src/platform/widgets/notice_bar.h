#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace corvane {

class BusyButton;

// A lasting notice across the top of a page or dialog, with at most one button. It holds one notice at
// a time: a newer one replaces the older. Each notice carries a tag naming its kind, so that whoever
// showed one clears only its own and hears only its own button. A screen reader speaks each notice as
// it appears.
class NoticeBar : public QFrame {
    Q_OBJECT
public:
    static inline const QString noticeBarKey = QStringLiteral("noticeBar");
    static inline const QString textKey = QStringLiteral("noticeBarText");
    static inline const QString buttonKey = QStringLiteral("noticeBarButton");
    static inline const QString progressKey = QStringLiteral("noticeBarProgress");

    explicit NoticeBar(QWidget* parent = nullptr);

    // An empty buttonText shows no button.
    void showNotice(const QString& tag, const QString& text, const QString& buttonText = {});
    // Changes the text of the notice shown, if it is tag's, without speaking it again.
    void updateText(const QString& tag, const QString& text);
    // Hides the notice shown, if it is tag's.
    void clear(const QString& tag);
    // While tag's notice shows, its button gives way to a progress indicator until the notice is shown
    // again or cleared.
    void setBusy(const QString& tag);
    bool isShowing(const QString& tag) const { return !tag.isEmpty() && tag == _tag; }
    bool isBusy() const;

    // Empty while no notice shows.
    const QString& tag() const { return _tag; }
    QString text() const;
    QPushButton* button() const;

Q_SIGNALS:
    void buttonClicked(const QString& tag);

private:
    QLabel* _text;
    BusyButton* _button;
    QString _tag;
    bool _refocusButton = false;
};

} // namespace corvane
