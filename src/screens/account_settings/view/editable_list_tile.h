#pragma once

#include <QWidget>
#include <functional>

namespace corvane {

// A row with a title, a value under it and an edit button at its end; the row edits nothing itself.
class EditableListTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int valueHeight = 50;

    EditableListTile(const QString& title, const QString& value, const QString& editButtonKey,
                     std::function<void()> onEdit, QWidget* parent = nullptr);
};

} // namespace corvane
