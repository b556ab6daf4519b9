#pragma once
// Makers of the controls every window builds, named for lookups (object name) and for screen
// readers. A button gets no accessible name of its own: Qt names it by its caption, so the name
// follows a caption that changes ("保存", "上書", "不可"). A field is named by the caption of
// the label beside it.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

QPushButton* makeButton(const QString& caption, const char* objectName, QWidget* parent);

// The caption label of `buddy`, which also names it for screen readers; `name` instead of the
// caption when the control needs more than the caption to be told apart (a cell of a grid).
QLabel* labelFor(const QString& caption, QWidget* buddy, QWidget* parent,
                 const QString& name = QString());
