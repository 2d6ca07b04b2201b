#include "screens/common/models/validated_input.h"

namespace corvane {

QString toString(SubmissionStatus status) {
    static const char* const names[] = {"initial", "inProgress", "success", "failure"};
    return QStringLiteral("SubmissionStatus.") + QLatin1String(names[static_cast<int>(status)]);
}

QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace corvane
