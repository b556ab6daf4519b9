// Import of chart PDFs: "インポート" and "ファイルインポート" hand over to TChartImport.

#include "mainwindow/MainForm.h"

#include "import/ChartImport.h"

#include <QPushButton>

void TMainForm::connectImport() {
    ChartImport = new TChartImport(*this);
    connect(ImportBtn, &QPushButton::clicked, this, &TMainForm::ImportClick);
    connect(FileImportMenu, &QAction::triggered, this, &TMainForm::ImportMenuClick);
}

void TMainForm::ImportClick() {
    if (ShownPageMayBeLeft())
        ChartImport->ImportClick();
}

void TMainForm::ImportMenuClick() {
    if (ShownPageMayBeLeft())
        ChartImport->ImportMenuClick();
}
