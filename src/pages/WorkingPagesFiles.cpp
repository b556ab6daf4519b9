/*
 * Manages the Scanner folder's files. A "label|patterns" filter is built from the enabled image
 * types and split back into patterns, which select and sort the folder's files. Files are deleted
 * one at a time, stored image names are checked, and a file is copied in through a temporary file
 * renamed over the target. Deleting and copying both clear a read-only attribute.
 */
#include "pages/WorkingPagesFiles.h"

#include "pages/WorkingPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

QString imageFileFilter(bool jpeg, bool tiff, bool bitmap, bool png) {
    QString patterns;
    if (jpeg)
        patterns += QStringLiteral("*.jpg;*.Jpeg;");
    if (tiff)
        patterns += QStringLiteral("*.tif;*.tiff;");
    if (bitmap)
        patterns += QStringLiteral("*.bmp;");
    if (png)
        patterns += QStringLiteral("*.png;");
    // Each pattern keeps its trailing ';'; filterPatterns skips the empty part after the last one.
    return patterns.isEmpty() ? QString() : QStringLiteral("ファイル形式|") + patterns;
}

QStringList filterPatterns(const QString& filter) {
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {};
    return filter.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QStringList matchingFiles(const QString& folder, const QStringList& patterns) {
    QList<QRegularExpression> matchers;
    for (const QString& pattern : patterns)
        matchers.append(
            QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                   pattern, QRegularExpression::UnanchoredWildcardConversion),
                               QRegularExpression::CaseInsensitiveOption));
    QStringList names;
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : all) {
        for (const auto& matcher : matchers) {
            const auto m = matcher.match(name);
            // The unanchored conversion also matches inside a name, so a match counts only when it
            // spans the whole name: "a.jpg.bak" holds a match of "*.jpg" of length 5, not 9, and
            // is left out.
            if (m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size()) {
                names.append(name);
                break;
            }
        }
    }
    // Ties of case are broken by plain comparison: "b.jpg", "a.jpg", "A.jpg" sort as "A.jpg",
    // "a.jpg", "b.jpg".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

bool removeFolderFile(const QString& path) {
    const QFileInfo entry(path);
    if (!entry.isWritable())
        QFile::setPermissions(path, entry.permissions() | QFileDevice::WriteOwner);
    QFile::remove(path);
    // Neither call's result is used; success means that no file remains at the path.
    return !QFileInfo(path).isFile();
}

QStringList emptyFolder(const QString& folder) {
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    QStringList left;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() && !entry.exists())
            continue;
        if (!removeFolderFile(entry.filePath()))
            left << entry.filePath();
    }
    return left;
}

void checkStoredImageName(const QString& name) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    // The length is measured in UTF-8 bytes with ".jpg" added: 251 ASCII characters pass, 252 give
    // 256 bytes and fail.
    bool bad = name.isEmpty() || name.contains(QStringLiteral("..")) ||
               (name + QStringLiteral(".jpg")).toUtf8().size() > 255;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            bad = true;
    if (bad)
        throw PageError(QStringLiteral("ページの画像名が正しくありません。\n") + name);
}

bool copyIntoFolder(const QString& source, const QString& folder) {
    const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The temporary file sits in the target folder, so the rename stays on one file system; it is
    // deleted on every early return while auto-remove is on.
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".copy-XXXXXX")));
    if (!out.open())
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    // Buffered data is written out before the rename, so a write error shows while the target is
    // untouched.
    if (!out.flush())
        return false;
    // The copy takes the source's permissions, less a read-only mark.
    out.setPermissions(in.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    std::error_code error;
    std::filesystem::rename(out.fileName().toStdString(), target.toStdString(), error);
    if (error)
        return false;
    // The temporary name no longer exists after the rename; auto-remove off keeps the object from
    // deleting anything under that name later.
    out.setAutoRemove(false);
    return true;
}
