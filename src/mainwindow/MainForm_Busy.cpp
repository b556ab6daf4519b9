// The pages area on the window: its wiring to the top panel and the tabs, and the busy state
// that locks the main controls while a long operation lets window events run.

#include "mainwindow/MainForm.h"

#include "pages/PageList.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

QAction* menuActionOf(QAction* item) {
    auto* menu = qobject_cast<QMenu*>(item->parent());
    return menu ? menu->menuAction() : nullptr;
}

} // namespace

void TMainForm::connectPages() {
    Pages->Connect();
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
        PageControlChange();
        if (PageControl->currentWidget() == Pagekakunin)
            Pages->PagekakuninShow();
    });
    connect(ScannerRead, &QPushButton::clicked, Pages, &TPageList::ScannerReadClick);
}

void TMainForm::PageControlChange() {
    SetStatus(0, QString());
    SetStatus(1, QString());
}

QList<QObject*> TMainForm::busyControls() const {
    return {PageControl, SaveButton, ScannerRead, PidBtn, SubNoBtn, SearchBtn, PrintBtn, EraseBtn,
            IdEdit, VolNoEdit, menuActionOf(Pages->ImageFileReadMenu),
            menuActionOf(Pages->PageDeleteMenu), menuActionOf(Pages->PageRedrawMenu),
            menuActionOf(ReadSetMenu), VacuumMenu, UtilMenu->menuAction(),
            // Beyond the main controls: nothing may empty the Scanner folder, take pages in,
            // import or close the window in the middle of a long operation.
            ClearButton, ImportBtn, CloseButton};
}

void TMainForm::SetBusy(bool on, bool letEventsRun) {
    auto setEnabled = [](QObject* control, bool enabled) {
        if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(enabled);
        else if (auto* action = qobject_cast<QAction*>(control))
            action->setEnabled(enabled);
    };
    auto isEnabled = [](QObject* control) {
        if (auto* widget = qobject_cast<QWidget*>(control))
            return widget->isEnabled();
        if (auto* action = qobject_cast<QAction*>(control))
            return action->isEnabled();
        return false;
    };
    const QList<QObject*> controls = busyControls();
    if (on) {
        // A long operation inside another keeps the states remembered by the outer one.
        if (busyDepth_++ == 0) {
            busyStates_.clear();
            for (QObject* control : controls)
                busyStates_.append(isEnabled(control));
            for (QObject* control : controls)
                setEnabled(control, false);
            MenteMenu->setEnabled(false);
        }
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        for (int i = 0; i < controls.size() && i < busyStates_.size(); ++i)
            setEnabled(controls[i], busyStates_[i]);
        // メンテナンス always shares the state of Vacuum.
        MenteMenu->setEnabled(VacuumMenu->isEnabled());
    }
    if (letEventsRun)
        QCoreApplication::processEvents();
}
