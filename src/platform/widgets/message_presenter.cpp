#include "platform/widgets/message_presenter.h"

#include "platform/widgets/snack_bar.h"

namespace corvane {

void presentMessages(const BlocBase& bloc, QWidget* view) {
    QObject::connect(&bloc, &BlocBase::said, view,
                     [view](const Message& message) { SnackBar::of(view).showMessage(message.shownText(), message.duration); });
}

} // namespace corvane
