/*
 * Checks what assistive technology gets when it queries a scroll area through Qt's accessibility
 * interface. The fixture shows a real area, and changing its content's height makes the scroll bar
 * come or go, which changes the number of accessible children. The tests compare children by
 * index, by object and by position with the widgets themselves.
 */
#include "platform/widgets/scroll_area_access.h"
#include "support/wait.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// A shown scroll area whose content is as tall as told.
class ScrollArea : public ::testing::Test {
public:
    // The accessible reading is set up before the area is first queried, since Qt keeps the
    // interface it has created for an object. A resizable widget follows the viewport's size down
    // to its minimum height, so that minimum decides whether the bar is needed.
    ScrollArea() {
        readScrollAreasWithinTheirChildren();
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(300, 200);
        area.show();
    }
    // With the area 200 pixels high, 2000 brings the bar up and 50 takes it away. The drain lets
    // the layout settle before anything is queried.
    void contentHeight(int height) {
        content->setMinimumHeight(height);
        drain();
    }
    QAccessibleInterface* access() { return QAccessible::queryAccessibleInterface(&area); }

    QScrollArea area;
    // Created before the constructor's body runs; setWidget() then makes the area its owner.
    QWidget* content = new QWidget;
};

// A screen reader counts the children, then asks for each by index; the area may have changed between.
TEST_F(ScrollArea, AChildAskedForByAnIndexFromBeforeAChangeIsNoneOnceItHasGone) {
    struct Case {
        const char* name;
        std::function<void(ScrollArea&)> change;
    };
    const Case cases[] = {
        {"the content no longer needs to scroll", [](ScrollArea& fixture) { fixture.contentHeight(50); }},
        {"the area is hidden as its page goes", [](ScrollArea& fixture) { fixture.area.hide(); }},
    };
    for (const Case& c : cases) {
        // Undoes the case before, which left the content short or the area hidden.
        contentHeight(2000);
        area.show();
        drain();
        ASSERT_TRUE(area.verticalScrollBar()->isVisible()) << c.name;
        const int countBefore = access()->childCount();
        ASSERT_EQ(countBefore, 2) << c.name << ": the viewport and the scroll bar's container";
        c.change(*this);
        const int countAfter = access()->childCount();
        EXPECT_EQ(countAfter, 1) << c.name;
        // Goes from -1 to 3, past both ends of the old count of 2. With one child left, index 0
        // alone may give an interface, and the stale index 1 must give null.
        for (int index = -1; index <= countBefore + 1; ++index)
            EXPECT_EQ(access()->child(index) != nullptr, index >= 0 && index < countAfter)
                << c.name << ", index " << index;
    }
}

TEST_F(ScrollArea, IsReadAsQtReadsIt) {
    contentHeight(2000);
    QAccessibleInterface* read = access();
    EXPECT_EQ(read->role(), QAccessible::Client);
    ASSERT_EQ(read->childCount(), 2);
    EXPECT_EQ(read->child(0)->object(), area.viewport());
    EXPECT_EQ(read->child(1)->object(), area.verticalScrollBar()->parentWidget());
    EXPECT_EQ(read->indexOfChild(read->child(1)), 1);
    EXPECT_EQ(read->indexOfChild(nullptr), -1);
    // childAt() takes screen coordinates, hence the mapping from the viewport.
    const QPoint insideViewport = area.viewport()->mapToGlobal(QPoint(5, 5));
    ASSERT_NE(read->childAt(insideViewport.x(), insideViewport.y()), nullptr);
    EXPECT_EQ(read->childAt(insideViewport.x(), insideViewport.y())->object(), area.viewport());
    EXPECT_EQ(read->child(0)->parent()->object(), &area);
}

} // namespace
