#pragma once

#include "platform/bloc.h"

class QWidget;

namespace corvane {

// The one way what a state holder says reaches the user: the snack bar of the window that shows the
// view, for as long as the view lives. Views hand their state holders here and never choose how a
// failure is shown.
void presentMessages(const BlocBase& bloc, QWidget* view);

} // namespace corvane
