/*
 * Builds a form's fields and submit button, then brings them in line with each state passed to
 * show. The constructor fixes the field order, by which show matches errors to fields.
 * addSubmitButton must run before show, which dereferences _submit.
 */
#include "screens/common/forms/form_fields.h"

#include "platform/widgets/busy_button.h"
#include "platform/widgets/text_field.h"

#include <QBoxLayout>
#include <QCoreApplication>

namespace corvane {

FormWidgets::FormWidgets(const char* context, const std::vector<Field>& fields, QWidget* parent, QBoxLayout* layout)
    : _shownErrors(fields.size()) {
    for (const Field& field : fields) {
        auto* textField = new TextField(QCoreApplication::translate(context, field.label), field.key, parent);
        if (field.secret)
            textField->makePasswordField();
        layout->addWidget(textField);
        _fields << textField;
    }
}

// Gives null for an unknown key; DeclaredForm dereferences the result for submitsOnEnter, so that
// must name a field of the table.
TextField* FormWidgets::field(const QString& key) const {
    for (TextField* field : _fields)
        if (field->edit()->objectName() == key)
            return field;
    return nullptr;
}

BusyButton* FormWidgets::addSubmitButton(const char* context, const SubmitRow& row, QWidget* parent) {
    _submit = new BusyButton(QCoreApplication::translate(context, row.text), row.key, row.progressKey, parent);
    _submit->setButtonEnabled(false);
    return _submit;
}

void FormWidgets::show(const std::vector<std::optional<QString>>& errors, SubmissionStatus status, bool submittable) {
    // errors must not outnumber the fields, as i also indexes _shownErrors and _fields.
    for (std::size_t i = 0; i < errors.size(); ++i)
        if (errors[i] != _shownErrors[i])
            _fields[static_cast<qsizetype>(i)]->setError(errors[i]);
    _shownErrors = errors;
    const bool submitting = status == SubmissionStatus::inProgress;
    for (TextField* field : _fields)
        field->setReadOnly(submitting);
    _submit->setBusy(submitting);
    _submit->setButtonEnabled(submittable);
    // Only the step into failure moves the focus: inProgress to failure does, failure to failure
    // leaves it alone.
    const SubmissionStatus shownBefore = std::exchange(_shownStatus, status);
    if (status == SubmissionStatus::failure && shownBefore != SubmissionStatus::failure)
        focusAfterFailure(_fields, _submit);
}

} // namespace corvane
