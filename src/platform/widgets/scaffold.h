#pragma once

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <chrono>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace corvane {

class NoticeBar;

// A page frame: title bar with actions, an optional side drawer and the body; its messages go to the
// snack bar of its window.
class Scaffold : public QWidget {
    Q_OBJECT
public:
    static inline const QString titleKey = QStringLiteral("title");
    static inline const QString openDrawerButtonKey = QStringLiteral("openDrawerButton");

    explicit Scaffold(const QString& title, QWidget* parent = nullptr);

    void setBody(QWidget* body);
    QToolButton* addAction(const QIcon& icon, const QString& name, const QString& objectName);
    // Adds a widget to the right of the title, before the actions added after it.
    void addToTitleBar(QWidget* widget);
    // Adds the menu button that opens the drawer.
    void setDrawer(QWidget* drawer);
    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const;

    // Shows a transient message at the bottom of the window, hiding the one shown before.
    void showSnackBar(const QString& message, std::chrono::milliseconds duration = std::chrono::seconds(4));
    QLabel* snackBar();
    // The page's lasting notice, under the title bar; made on first use.
    NoticeBar& noticeBar();
    // The notice bar, if one has been made.
    NoticeBar* madeNoticeBar() const { return _noticeBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeOverlays();

    QHBoxLayout* _titleBar = nullptr;
    QVBoxLayout* _layout = nullptr;
    QWidget* _body = nullptr;
    NoticeBar* _noticeBar = nullptr;
    QPointer<QWidget> _drawer;
};

} // namespace corvane
