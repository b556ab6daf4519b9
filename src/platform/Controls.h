#pragma once
// Makers of the controls every window builds, named for lookups (object name) and for screen
// readers. A button gets no accessible name of its own: Qt names it by its caption, so the name
// follows a caption that changes ("保存", "上書", "不可"). A field is named by the caption of
// the label beside it.
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

QPushButton* makeButton(const QString& caption, const char* objectName, QWidget* parent);
// A button as wide as its caption needs, so that a row of them fits a 1280-pixel screen.
QPushButton* makeFittedButton(const QString& caption, const char* objectName, QWidget* parent);
// A tool button whose hint repeats its caption.
QToolButton* makeToolButton(const QString& caption, const char* objectName, QWidget* parent);
// Names an editable combo box and the line edit inside it, which takes the keyboard focus and
// is reached by a screen reader on its own.
void nameEditableBox(QComboBox* box, const QString& name);

// The caption label of `buddy`, which also names it for screen readers; `name` instead of the
// caption when the control needs more than the caption to be told apart (a cell of a grid).
QLabel* labelFor(const QString& caption, QWidget* buddy, QWidget* parent,
                 const QString& name = QString());
