#pragma once

#include "platform/bloc.h"
#include "platform/widgets/busy_button.h"
#include "platform/widgets/text_field.h"
#include "screens/common/forms/form_table.h"
#include "screens/common/models/validated_input.h"

#include <QList>
#include <memory>

class QBoxLayout;
class QWidget;

namespace corvane {

// The widgets of a declared form, whatever it declares: while a submission runs every field is
// read-only, so that what is sent is what is on screen; after a refusal the focus goes where the vet
// acts next.
class FormWidgets {
public:
    struct Field {
        const char* label;
        QString key;
        bool secret;
    };

    FormWidgets(const char* context, const std::vector<Field>& fields, QWidget* parent, QBoxLayout* layout);

    const QList<TextField*>& fields() const { return _fields; }
    TextField* field(const QString& key) const;
    // Made where the form places it, so that it follows the fields in the Tab order.
    BusyButton* addSubmitButton(const char* context, const SubmitRow& row, QWidget* parent);
    BusyButton* submitButton() const { return _submit; }
    const std::optional<QString>& shownError(std::size_t field) const { return _shownErrors[field]; }
    // The errors in the order of the fields.
    void show(const std::vector<std::optional<QString>>& errors, SubmissionStatus status, bool submittable);

private:
    QList<TextField*> _fields;
    std::vector<std::optional<QString>> _shownErrors;
    BusyButton* _submit = nullptr;
    SubmissionStatus _shownStatus = SubmissionStatus::initial;
};

// A declared form's widgets tied to its state holder: what is typed goes to the state holder, and
// the widgets follow its state.
template <typename B>
class DeclaredForm {
public:
    using State = typename B::StateType;
    using Table = FormTable<State, typename B::EventType>;

    // The fields are made in parent and laid out in layout, in the order of the table.
    DeclaredForm(const Table& table, std::shared_ptr<B> bloc, QWidget* parent, QBoxLayout* layout)
        : _table(table), _bloc(std::move(bloc)), _owner(parent), _widgets(table.context, fieldsOf(table), parent, layout),
          _shown(_bloc->state()) {
        for (std::size_t i = 0; i < table.fields.size(); ++i)
            QObject::connect(_widgets.fields()[i]->edit(), &QLineEdit::textChanged, parent,
                             [this, changed = table.fields[i].changed](const QString& text) { _bloc->add(changed(text)); });
        _widgets.field(table.submitsOnEnter)->setOnEnter([this] { submitWhenSubmittable(); });
        QObject::connect(_bloc.get(), &BlocBase::stateChanged, parent, [this] { follow(_bloc->state()); });
    }

    TextField* field(const QString& key) const { return _widgets.field(key); }
    const QList<TextField*>& fields() const { return _widgets.fields(); }
    BusyButton* addSubmitButton(QWidget* parent) {
        BusyButton* button = _widgets.addSubmitButton(_table.context, _table.submit, parent);
        QObject::connect(button, &BusyButton::clicked, _owner, [this] { _bloc->add(_table.submitted); });
        return button;
    }
    // The errors the state shows, in the order of the fields.
    std::vector<std::optional<QString>> errorsOf(const State& state) const {
        std::vector<std::optional<QString>> errors;
        for (const auto& field : _table.fields)
            errors.push_back(field.shownError(state));
        return errors;
    }
    void follow(const State& state) {
        std::vector<std::optional<QString>> errors = errorsOf(state);
        for (std::size_t i = 0; i < _table.fields.size(); ++i)
            if (_table.fields[i].changedBetween && !_table.fields[i].changedBetween(_shown, state))
                errors[i] = _widgets.shownError(i);
        _widgets.show(errors, state.status, _table.submittable(state));
        for (std::size_t i = 0; i < _table.fields.size(); ++i)
            if (_table.fields[i].checking)
                _widgets.fields()[static_cast<qsizetype>(i)]->setBusy(_table.fields[i].checking(state));
        _shown = state;
    }

private:
    static std::vector<FormWidgets::Field> fieldsOf(const Table& table) {
        std::vector<FormWidgets::Field> fields;
        for (const auto& field : table.fields)
            fields.push_back({field.label, field.key, field.secret});
        return fields;
    }

    void submitWhenSubmittable() {
        // Queued behind the change of the last keystroke, so that the form is judged on what was typed.
        QMetaObject::invokeMethod(
            _owner,
            [this] {
                const State& state = _bloc->state();
                if (_table.submittable(state) && state.status != SubmissionStatus::inProgress)
                    _bloc->add(_table.submitted);
            },
            Qt::QueuedConnection);
    }

    // A table lives as long as the program.
    const Table& _table;
    std::shared_ptr<B> _bloc;
    QWidget* _owner;
    FormWidgets _widgets;
    State _shown;
};

} // namespace corvane
