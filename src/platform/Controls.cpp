#include "platform/Controls.h"

#include <QLabel>
#include <QPushButton>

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
