#pragma once

#include "platform/widgets/router.h"
#include "screens/common/app_context.h"
#include "support/signed_in_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <functional>

namespace corvane::test {

// What the user reads of a widget tree, by object name ("" for an unnamed label): the window's title,
// labels, and buttons by their text or, for icon buttons, their tooltip. Sorted, so that a table of
// them need not follow the layout.
using ShownTexts = QList<std::pair<QString, QString>>;

inline ShownTexts sorted(ShownTexts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

inline ShownTexts shownTexts(const QWidget* root) {
    ShownTexts texts;
    if (root->isWindow() && !root->windowTitle().isEmpty())
        texts.append({QStringLiteral("windowTitle"), root->windowTitle()});
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
            texts.append({label->objectName(), label->text()});
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts.append({button->objectName(), button->toolTip().isEmpty() ? button->text() : button->toolTip()});
    }
    return sorted(std::move(texts));
}

// The dialog of this kind once it shows over the view, or null.
template <typename Dialog>
Dialog* dialogOver(const QWidget* view) {
    Dialog* dialog = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (dialog = view->findChild<Dialog*>()) && dialog->isVisible(); }));
    return dialog;
}

// One page in a router of its own, built from the application's context over the scripted service
// and the real keychain.
class PageFixture : public SignedInFixture {
public:
    ~PageFixture() override {
        router.reset();
        pump(std::chrono::milliseconds(100));
    }
    QWidget* open(const QString& location, const std::function<QWidget*(AppContext)>& make) {
        router = std::make_unique<Router>(
            std::vector<Route>{{location, [this, make] { return make(AppContext{authRepository, userRepository, authenticationBloc, *router, AppPolicy{}}); }}},
            location, nullptr);
        router->view()->resize(900, 700);
        router->view()->show();
        QApplication::setActiveWindow(router->view());
        router->start();
        drain();
        return router->view();
    }

    std::unique_ptr<Router> router;
};

} // namespace corvane::test
