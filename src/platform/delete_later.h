#pragma once

#include <QObject>
#include <memory>

namespace corvane {

// Owns a QObject that may still be inside one of its own signals when released (a network reply
// resumes its awaiting coroutine from its finished signal), so it is deleted by the event loop.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename T>
using LaterDeleted = std::unique_ptr<T, DeleteLater>;

} // namespace corvane
