/*
 * Builds the push buttons, tool buttons and caption labels that windows lay out. Each button gets
 * its object name from a Latin-1 string, and each field gets an accessible name taken from its
 * label's caption or from an explicit name.
 */
#include "platform/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

QPushButton* makeButton(const QString& caption, const char* objectName, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}

QLabel* labelFor(const QString& caption, QWidget* buddy, QWidget* parent, const QString& name) {
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(name.isEmpty() ? caption : name);
    return l;
}

QPushButton* makeFittedButton(const QString& caption, const char* objectName, QWidget* parent) {
    QPushButton* b = makeButton(caption, objectName, parent);
    // The width is the caption's pixel advance in the button's own font plus 24 for frame and
    // padding, so a caption 60 pixels wide gives an 84-pixel button.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(caption) + 24);
    return b;
}

QToolButton* makeToolButton(const QString& caption, const char* objectName, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(caption);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}

void nameEditableBox(QComboBox* box, const QString& name) {
    box->setAccessibleName(name);
    box->lineEdit()->setAccessibleName(name);
}
