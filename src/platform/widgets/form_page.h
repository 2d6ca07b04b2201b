#pragma once

#include <QWidget>

namespace corvane {

class NoticeBar;
class Scaffold;

// A page in a `Scaffold`: title bar, body and snack bar; the page's focus goes to what it names.
class Page : public QWidget {
    Q_OBJECT
public:
    Page(const QString& title, const QString& objectName, QWidget* parent = nullptr);

    Scaffold& scaffold() const { return *_scaffold; }

protected:
    void setBody(QWidget* body, QWidget* firstFocus);

private:
    Scaffold* _scaffold;
};

// The notice bar of a page that the router shows: made on first use when make is true, else only
// where it exists. Null for a widget that is no Page.
NoticeBar* noticeBarOf(QWidget* page, bool make);

// A page whose body is a form in a scrolling column, centred and of a readable width.
class FormPage : public Page {
    Q_OBJECT
public:
    static constexpr int columnWidth = 420;
    // fill: from the top, and as tall as the page, so that a part of the form can take the room.
    enum class Placement { centred, top, fill };

    using Page::Page;

protected:
    void setForm(QWidget* form, int width = columnWidth, Placement placement = Placement::centred);
};

} // namespace corvane
