#pragma once
// A real index file and a chart folder in a temporary folder, the settings the index windows
// read, and scripted dialogs.

#include "core/PathString.h"
#include "core/Registory.h"
#include "index/ChartIndex.h"
#include "index/IndexFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

class IndexWindowFixture : public ::testing::Test {
protected:
    IndexWindowFixture() {
        createIndexFile(indexPath());
        index.open(indexPath());
        settings.Target = charts();
        settings.KeyWordUse = true;
    }

    QString indexPath() const { return temp.file(QStringLiteral("WembaTovaneDb.sqb")); }
    QString charts() const { return temp.file(QStringLiteral("charts")); }

    // A volume row whose file lies in the patient folder "\<patient>" below the chart folder.
    static IndexRow volume(int patientNo, int volumeNo, const QString& name = QString()) {
        IndexRow row;
        row.patientNo = patientNo;
        row.volumeNo = volumeNo;
        row.tovaneDate = QStringLiteral("2011/05/06 9:03:07");
        row.filePath = QStringLiteral("\\%1").arg(patientNo);
        row.fileName = QStringLiteral("HP%1_%2.pdf").arg(patientNo).arg(volumeNo);
        row.keys[0] = name;
        return row;
    }
    // The file of a row below the chart folder, in the file system's form.
    QString fileOf(const IndexRow& row) const {
        return charts() + toNativePath(row.filePath) + QLatin1Char('/') + row.fileName;
    }
    // Inserts the row and, when `withFile`, makes its file.
    void add(const IndexRow& row, bool withFile = true) {
        index.insertVolume(row);
        if (withFile) {
            QDir().mkpath(QFileInfo(fileOf(row)).absolutePath());
            writeFile(fileOf(row), "%PDF-1.2\n");
        }
    }

    TempDir temp;
    ChartIndex index;
    TRegistory settings;
    ScriptedDialogs dialogs;
};
