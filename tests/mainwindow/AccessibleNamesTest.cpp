// Every control of the main window, on every tab, and of the dialogs it owns (settings,
// destinations, import, ORCA login, index windows, the slip designer) is named for a screen
// reader. Controls hidden as unused (slip rows without a template) and the pop-up lists of
// combo boxes, which Qt names when they open, are left out.
#include "MainFormFixture.h"
#include "mainwindow/MainForm.h"

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

using AccessibleNames = MainFormFixture;

TEST_F(AccessibleNames, EveryControlIsNamed) {
    auto form = startForm();
    QStringList unnamed;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->isHidden() || w->parentWidget()->inherits("QComboBoxPrivateContainer") ||
            (w->inherits("QTableCornerButton") && !w->isEnabled()))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a)
            continue;
        switch (a->role()) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::PageTab:
            break;
        default:
            continue;
        }
        if (a->text(QAccessible::Name).trimmed().isEmpty()) {
            QStringList path;
            for (QObject* o = w; o && o != form.get(); o = o->parent())
                path.prepend(o->objectName().isEmpty()
                                 ? QString::fromLatin1(o->metaObject()->className())
                                 : o->objectName());
            unnamed << QString::number(a->role(), 16) + QLatin1Char(' ') +
                           path.join(QLatin1Char('/'));
        }
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}
