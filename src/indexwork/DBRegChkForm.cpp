#include "indexwork/DBRegChkForm.h"

#include "core/Cp932.h"
#include "core/PathString.h"
#include "core/Registory.h"
#include "index/ChartIndex.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace {

struct Entry {
    QByteArray name;
    bool folder;
};

// The entries of a folder, in name order, without "." and "..". Files that are no regular
// files (devices, pipes, sockets; the system files of this platform) are left out, and so are
// links to folders, which could lead the walk round in a circle. False when the folder cannot
// be listed.
bool listFolder(const QByteArray& path, std::vector<Entry>* entries) {
    DIR* dir = opendir(path.isEmpty() ? "/" : path.constData());
    if (!dir)
        return false;
    while (const dirent* e = readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st;
            const QByteArray full = path + '/' + name;
            if (type == DT_LNK) {
                type = stat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
            } else if (lstat(full.constData(), &st) == 0) {
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
        }
        if (type == DT_DIR || type == DT_REG)
            entries->push_back({name, type == DT_DIR});
    }
    closedir(dir);
    std::sort(entries->begin(), entries->end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

// How a name from the file system reads. The desktop writes UTF-8; trees copied from the old
// workstations hold code page 932 names, which the index holds too. A name that is neither
// shows its bytes escaped ("\x82") and matches no index row.
struct NameText {
    QString text;
    bool readable;
};

NameText nameText(const QByteArray& bytes) {
    if (bytes.isValidUtf8())
        return {QString::fromUtf8(bytes), true};
    const QString cp932 = fromCp932(bytes);
    if (!cp932.contains(QChar::ReplacementCharacter))
        return {cp932, true};
    static const char hex[] = "0123456789ABCDEF";
    QString escaped;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            escaped += QLatin1Char(c);
        } else {
            escaped += QLatin1String("\\x");
            escaped += QLatin1Char(hex[byte >> 4]);
            escaped += QLatin1Char(hex[byte & 15]);
        }
    }
    return {escaped, false};
}

// The entry data files of the slips (<template>.dat beside the charts): the index never
// holds them, so they are no finding.
bool isEntryDataFile(const QString& name) {
    return name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
}

// The first "\\" of a path becomes "\": a Target given with a trailing separator meets
// FILEPATH's leading one.
QString reduceFirstDoubleSeparator(QString path) {
    const qsizetype at = path.indexOf(QStringLiteral("\\\\"));
    if (at >= 0)
        path.remove(at, 1);
    return path;
}

} // namespace

TDBRegChkForm::TDBRegChkForm(ChartIndex& index, const TRegistory& settings, QWidget* parent)
    : TCheckResultForm({QStringLiteral("DB登録録確認"), QStringLiteral("結果 保存"),
                        QStringLiteral("結果 印刷"), QStringLiteral("カルテのＤＢ登録確認"), true},
                       parent),
      index_(index), settings_(settings) {
    setObjectName(QStringLiteral("DBRegChkForm"));
    auto* row = new QHBoxLayout;
    body()->addLayout(row);

    Folders = new QFileSystemModel(this);
    Folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    Folders->setRootPath(QDir::rootPath());
    FolderTree = new QTreeView(this);
    FolderTree->setObjectName(QStringLiteral("FolderTree"));
    FolderTree->setAccessibleName(QStringLiteral("フォルダー"));
    FolderTree->setModel(Folders);
    for (int c = 1; c < Folders->columnCount(); ++c)
        FolderTree->hideColumn(c);
    FolderTree->header()->hide();
    FolderTree->setMinimumHeight(180);
    row->addWidget(FolderTree, 1);

    auto* side = new QVBoxLayout;
    row->addLayout(side);
    TovaneFolderPath = new QLineEdit(this);
    TovaneFolderPath->setObjectName(QStringLiteral("TovaneFolderPath"));
    TovaneFolderPath->setReadOnly(true);
    TovaneFolderPath->setMinimumWidth(240);
    auto* label = new QLabel(QStringLiteral(" 探索フォルダー"), this);
    label->setBuddy(TovaneFolderPath);
    TovaneFolderPath->setAccessibleName(QStringLiteral("探索フォルダー"));
    side->addWidget(label);
    side->addWidget(TovaneFolderPath);
    auto* buttons = new QHBoxLayout;
    ExecButton = new QPushButton(QStringLiteral("探索"), this);
    ExecButton->setObjectName(QStringLiteral("ExecButton"));
    StopButton = new QPushButton(QStringLiteral("停止"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    buttons->addWidget(ExecButton);
    buttons->addWidget(StopButton);
    side->addLayout(buttons);
    side->addStretch(1);

    connect(ExecButton, &QPushButton::clicked, this, &TDBRegChkForm::ExecButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TDBRegChkForm::StopButtonClick);
    connect(FolderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    FolderPicked(Folders->filePath(current));
            });
}

void TDBRegChkForm::showEvent(QShowEvent* event) {
    TCheckResultForm::showEvent(event);
    if (event->spontaneous())
        return;
    clearStatus();
    stop_ = true;
    ExecButton->setEnabled(false);
    StopButton->setEnabled(false);
    // Nothing is picked in the tree, so that a click on any folder picks it again.
    FolderTree->setCurrentIndex(QModelIndex());
}

void TDBRegChkForm::PickFolder(const QString& folder) {
    const QModelIndex at = Folders->index(folder);
    if (at.isValid())
        FolderTree->setCurrentIndex(at);
    // A folder the tree does not hold (gone, or not yet read) is picked all the same.
    if (!at.isValid() || chosen_ != Folders->filePath(at))
        FolderPicked(folder);
}

void TDBRegChkForm::FolderPicked(const QString& folder) {
    chosen_ = folder;
    TovaneFolderPath->setText(folder);
    stop_ = true;
    ExecButton->setEnabled(true);
    StopButton->setEnabled(true);
}

void TDBRegChkForm::StopButtonClick() {
    stop_ = true;
}

void TDBRegChkForm::closeEvent(QCloseEvent* event) {
    stop_ = true;
    TCheckResultForm::closeEvent(event);
}

void TDBRegChkForm::done(int result) {
    stop_ = true;
    TCheckResultForm::done(result);
}

void TDBRegChkForm::ExecButtonClick() {
    if (running_ || chosen_.isEmpty())
        return;
    running_ = true;
    clearStatus();
    clearResult();
    stop_ = false;
    databaseError_ = false;
    StopButton->setEnabled(true);
    ExecButton->setEnabled(false);
    target_ = toSystemPath(settings_.Target);
    pump(true);

    QString start = QDir::cleanPath(chosen_);
    if (start.endsWith(QLatin1Char('/')))
        start.chop(1); // the root: its entries are "/" + name
    const int rc = LoadIndex() ? WalkFolder(QFile::encodeName(start), start, true) : 0;
    files_.clear();

    pump(true);
    stop_ = true;
    ExecButton->setEnabled(true);
    StopButton->setEnabled(false);
    if (rc != 0)
        setStatus(1, QStringLiteral("実行中に指定したフォルダーで、エラーが発生しました。"));
    else if (!databaseError_)
        setStatus(1, QStringLiteral("実行完了"));
    running_ = false;
}

bool TDBRegChkForm::LoadIndex() {
    files_.clear();
    try {
        int rows = 0;
        index_.readFileLocations([&](QByteArrayView name, QByteArrayView path) {
            files_.add(name, path);
            if (++rows % 4096 == 0)
                pump();
            return !stop_;
        });
    } catch (const std::exception&) {
        StopButton->setEnabled(false);
        clearStatus();
        setStatus(1,
                  QStringLiteral("検索でエラーが発生しました。データベースを確認してください。"));
        databaseError_ = true;
        return false;
    }
    files_.seal();
    return true;
}

int TDBRegChkForm::WalkFolder(const QByteArray& folder, const QString& shown, bool readable) {
    std::vector<Entry> entries;
    if (!listFolder(folder, &entries))
        return FolderError;
    for (const Entry& entry : entries) {
        // Before a folder as before a file: a stop ends the walk at once, however many
        // folders are left.
        if (stop_)
            return 0;
        const NameText name = nameText(entry.name);
        if (entry.folder) {
            const int rc =
                WalkFolder(folder + '/' + entry.name, shown + QLatin1Char('/') + name.text,
                           readable && name.readable);
            if (rc != 0)
                return rc;
        } else if (!isEntryDataFile(name.text)) {
            CheckFile(shown, name.text, readable && name.readable);
        }
        pump();
    }
    return 0;
}

void TDBRegChkForm::CheckFile(const QString& folder, const QString& name, bool readable) {
    const QString missing = name + QStringLiteral(" is missing");
    const QStringList paths = readable ? files_.pathsOf(name) : QStringList();
    if (paths.isEmpty()) {
        addLine(missing);
        return;
    }
    const QString here = toSystemPath(folder) + QLatin1Char('\\') + name;
    for (const QString& path : paths) {
        const QString expected =
            reduceFirstDoubleSeparator(target_ + path + QLatin1Char('\\') + name);
        if (expected != here)
            addLine(missing);
    }
}
