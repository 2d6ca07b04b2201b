#include "platform/widgets/form_page.h"

#include "platform/widgets/scaffold.h"
#include "platform/widgets/scroll_area_access.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

Page::Page(const QString& title, const QString& objectName, QWidget* parent)
    : QWidget(parent), _scaffold(new Scaffold(title, this)) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scaffold);
}

void Page::setBody(QWidget* body, QWidget* firstFocus) {
    _scaffold->setBody(body);
    setFocusProxy(firstFocus);
}

NoticeBar* noticeBarOf(QWidget* page, bool make) {
    const auto* shown = qobject_cast<Page*>(page);
    if (!shown)
        return nullptr;
    return make ? &shown->scaffold().noticeBar() : shown->scaffold().madeNoticeBar();
}

void FormPage::setForm(QWidget* form, int width, Placement placement) {
    readScrollAreasWithinTheirChildren();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* centre = new QWidget(scroll);
    auto* centring = new QVBoxLayout(centre);
    form->setParent(centre);
    // A fixed width: the column does not jump as error lines come and go.
    form->setFixedWidth(width);
    if (placement == Placement::centred)
        centring->addStretch(1);
    centring->addWidget(form, placement == Placement::fill ? 1 : 0, Qt::AlignHCenter);
    if (placement != Placement::fill)
        centring->addStretch(1);
    scroll->setWidget(centre);
    setBody(scroll, form);
}

} // namespace corvane
