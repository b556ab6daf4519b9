// The real print dialog of the destinations dialog against the test program's own CUPS server:
// it offers the installed printers only, so what is chosen is always a printer to print on.

#include "platform/Dialogs.h"
#include "platform/PrintService.h"
#include "support/CupsServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPrintDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the print dialog once it is shown (looked for until it is there).
void whenTheDialogIsShown(std::function<void(QPrintDialog&)> act) {
    QTimer::singleShot(10, [act] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return whenTheDialogIsShown(act);
        act(*dialog);
    });
}

// The entries of the dialog's printer list, separators left out.
QStringList printerEntries(QPrintDialog& dialog) {
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    if (!box)
        return {QStringLiteral("(no printer list)")};
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        if (!box->itemText(i).isEmpty())
            entries << box->itemText(i);
    return entries;
}

TEST(PrinterDialog, OffersTheInstalledPrintersOnly) {
    CupsServer::instance();
    const QStringList installed = PrintService::printerNames();
    ASSERT_TRUE(installed.contains(QStringLiteral("TovaneWard")));
    QtDialogs dialogs;

    QStringList offered;
    whenTheDialogIsShown([&](QPrintDialog& dialog) {
        offered = printerEntries(dialog);
        dialog.accept();
    });
    EXPECT_EQ(dialogs.choosePrinter(nullptr, QStringLiteral("TovaneWard")),
              QStringLiteral("TovaneWard"));
    offered.sort();
    QStringList expected = installed;
    expected.sort();
    EXPECT_EQ(offered, expected);

    whenTheDialogIsShown([](QPrintDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(dialogs.choosePrinter(nullptr, QStringLiteral("TovaneWard")), QString());
}

} // namespace
