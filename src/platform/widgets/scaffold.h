#pragma once

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace corvane {

// A page frame: title bar with actions, an optional side drawer, the body, and the snack bar at
// the bottom of the window.
class Scaffold : public QWidget {
    Q_OBJECT
public:
    static inline const QString titleKey = QStringLiteral("title");
    static inline const QString openDrawerButtonKey = QStringLiteral("openDrawerButton");

    explicit Scaffold(const QString& title, QWidget* parent = nullptr);

    void setBody(QWidget* body);
    QToolButton* addAction(const QIcon& icon, const QString& name, const QString& objectName);
    // Adds the menu button that opens the drawer.
    void setDrawer(QWidget* drawer);
    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const;

    // Shows a transient message, hiding the one shown before.
    void showSnackBar(const QString& message);
    QLabel* snackBar() const { return _snackBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeOverlays();

    QHBoxLayout* _titleBar = nullptr;
    QVBoxLayout* _layout = nullptr;
    QWidget* _body = nullptr;
    QPointer<QWidget> _drawer;
    QLabel* _snackBar = nullptr;
    QTimer _snackBarTimer;
};

} // namespace corvane
