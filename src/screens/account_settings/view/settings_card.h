#pragma once

#include "platform/widgets/icons.h"

#include <QFrame>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace corvane {

// A card of the account settings: a framed column under a title in the large style, so that every
// card looks the same by construction.
class SettingsCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int titlePixelSize = 22;
    static constexpr int captionPixelSize = 16;

    SettingsCard(const QString& title, const QString& objectName, QWidget* parent = nullptr);

    // A label in one of the card's text sizes.
    static QLabel* label(const QString& text, int pixelSize, QWidget* parent);
    // A glyph button that the keyboard reaches; the name is read out and shown as a tip.
    static QToolButton* iconButton(Glyph glyph, const QString& name, const QString& objectName, QWidget* parent);
    static QFrame* divider(QWidget* parent);

protected:
    QVBoxLayout* column() const { return _column; }

private:
    QVBoxLayout* _column;
};

} // namespace corvane
