#pragma once
// The help of F1 and "トピックス": the workspace's help file when there is one (brought from
// an older workstation), else the manual that ships with the program, opened in the desktop's
// browser, else the vendor's web page.

#include <QString>

#include <functional>

// The shipped manual's first page: `<programDir>/manual/index.html` (a workspace that carries
// its own copy, as the demo does), else the installed one in the share folder beside the
// program's bin folder `applicationDir`. Empty when neither exists.
QString shippedManual(const QString& programDir, const QString& applicationDir);

// Opens `helpFile` when it exists, else `manual` when it is not empty, both through the
// desktop's opener, else `webPage` in the browser. `status` receives the texts of status panel
// 1: "Readerを起動中です。", then the shell result text (empty once started), and a failure the
// opened program reports later; it may be called after openHelp returned.
void openHelp(const QString& helpFile, const QString& manual, const QString& webPage,
              const std::function<void(const QString&)>& status);
