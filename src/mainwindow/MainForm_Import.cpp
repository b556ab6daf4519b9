// Import of chart PDFs: "インポート" and "ファイルインポート" are the import unit's.

#include "mainwindow/MainForm.h"

#include "import/ChartImport.h"
#include "mainwindow/MainFormHosts.h"

#include <QPushButton>

void TMainForm::connectImport() {
    ChartImport = new TChartImport(*areaHost_, this);
    connect(ImportBtn, &QPushButton::clicked, ChartImport, &TChartImport::ImportClick);
    connect(FileImportMenu, &QAction::triggered, ChartImport, &TChartImport::ImportMenuClick);
}
