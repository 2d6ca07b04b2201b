#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace corvane {

// One field of a declared form. The label is English, marked with QT_TRANSLATE_NOOP in the form's
// translation context; translated, it is the field's caption and accessible name, and the error
// shown under it is its accessible description.
template <typename State, typename Event>
struct FieldRow {
    QString key;
    const char* label;
    bool secret;
    // The event that carries a new value of the field.
    Event (*changed)(QString value);
    // The rule the value breaks, in the user's words, while the state shows one. A row names its
    // model's rule list (`PasswordInput::rules`) rather than repeating it: the model checks its
    // rules in that list's order and the list holds what each says, so a table cannot drift from
    // what runs, and the name settings card, which is no declared form, reads the same list.
    std::optional<QString> (*shownError)(const State& state);
    // For a field whose value a service checks: whether a check runs, shown at the field's end.
    bool (*checking)(const State& state) = nullptr;
    // For a field whose error waits for its own edit: whether the field itself changed.
    bool (*changedBetween)(const State& before, const State& after) = nullptr;
};

struct SubmitRow {
    // English, in the form's translation context.
    const char* text;
    QString key;
    QString progressKey;
};

// A form as a table: its fields in the order shown and tabbed through, the field whose Enter submits,
// and its submit button.
template <typename State, typename Event>
struct FormTable {
    const char* context;
    std::vector<FieldRow<State, Event>> fields;
    QString submitsOnEnter;
    SubmitRow submit;
    Event submitted;
    bool (*submittable)(const State& state);
};

} // namespace corvane
