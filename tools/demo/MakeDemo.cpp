// Makes a ready demo workspace: tovane-make-demo <folder>
//
//   <folder>/program/   the program folder: Scanner (empty), Database (an empty
//                       chart index), Import, Log, Export, Paper (a blank referral letter with
//                       its slip template), Comment.txt, Shiori.txt, manual (the manual
//                       that F1 opens, renewed at every run)
//   <folder>/samples/   a few sample pages, where ファイル → 画像ファイル読込み opens (the
//                       workstation takes pages left in its Scanner folder away at start)
//   <folder>/charts/    the base folder of the chart PDFs
//   <folder>/outbox/    the folder of the send destination 1 ("薬局")
//   <folder>/config/    XDG_CONFIG_HOME of the demo, holding its own settings file
//
// Nothing outside <folder> is touched. An existing workspace is left as it is, but for its
// copy of the manual.

#include "core/PlaceCopy.h"
#include "core/Registory.h"
#include "core/TextLines.h"
#include "index/ChartIndex.h"
#include "index/IndexFile.h"
#include "slips/SlipTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// A page of a paper chart at 150 dpi: a ruled form with a heading and a few handwritten-looking
// strokes, so that thumbnails and pages look like what a clinic scans.
QImage samplePage(int number) {
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.fill(QColor(250, 249, 244));
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    QFont heading(QStringLiteral("IPAGothic"));
    heading.setPixelSize(56);
    p.setFont(heading);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 80, 1240, 90), Qt::AlignCenter, QStringLiteral("診 療 録"));
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.drawRect(90, 200, 1060, 1460);
    p.setPen(QPen(QColor(150, 150, 170), 1));
    for (int y = 280; y < 1660; y += 60)
        p.drawLine(90, y, 1150, y);
    p.drawLine(400, 200, 400, 1660);
    QFont body(QStringLiteral("IPAMincho"));
    body.setPixelSize(34);
    p.setFont(body);
    p.setPen(QColor(20, 30, 110));
    p.drawText(110, 250, QStringLiteral("サンプル %1 ページ").arg(number));
    QRandomGenerator rng(number);
    for (int line = 0; line < 12; ++line) {
        QPainterPath stroke;
        const int y = 330 + line * 60;
        stroke.moveTo(430, y);
        for (int x = 430; x < 1100; x += 18)
            stroke.lineTo(x, y + rng.bounded(-14, 14));
        p.drawPath(stroke);
    }
    return page;
}

// The blank form of a referral letter at 150 dpi, and where its items are printed: each box's
// caption on the left, the value to the right of it.
struct FormBox {
    const char* caption;
    int top;
    int height;
};
const FormBox kReferralBoxes[] = {
    {"紹介先", 300, 90}, {"患者氏名", 390, 90}, {"生年月日", 480, 90},
    {"性別", 570, 90},   {"紹介日", 660, 90},   {"紹介内容", 750, 700},
};

QImage referralForm() {
    QImage form(1240, 1754, QImage::Format_RGB32);
    form.fill(Qt::white);
    QPainter p(&form);
    QFont heading(QStringLiteral("IPAMincho"));
    heading.setPixelSize(60);
    p.setFont(heading);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 120, 1240, 100), Qt::AlignCenter, QStringLiteral("診療情報提供書"));
    QFont caption(QStringLiteral("IPAMincho"));
    caption.setPixelSize(30);
    p.setFont(caption);
    p.setPen(QPen(Qt::black, 2));
    for (const FormBox& box : kReferralBoxes) {
        p.drawRect(100, box.top, 1040, box.height);
        p.drawLine(330, box.top, 330, box.top + box.height);
        p.drawText(QRect(100, box.top, 230, 90), Qt::AlignCenter, QString::fromUtf8(box.caption));
    }
    p.drawText(QRect(100, 1500, 1040, 60), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("デモ診療所"));
    return form;
}

// The template of the referral letter: one item a box, typed on the tab 伝票記入 in a column.
TSlipTemplate referralTemplate(const QString& imageFile) {
    TSlipTemplate slip = newSlipTemplate();
    slip.ImageFile = imageFile;
    slip.PageWidth = 700;
    slip.PageHeight = 600;
    // Format kinds: 0 text, 5 a date with the era written out, 14 sex by number.
    const int formats[] = {0, 0, 5, 14, 5, 0};
    const char* samples[] = {"〇〇病院 内科", "山田 花子",
                             "1975/4/1",      "1",
                             "2026/12/12",    "高血圧の精査をお願いします。"};
    for (int i = 0; i < 6; ++i) {
        TSlipItem& item = slip.Items[size_t(i)];
        const FormBox& box = kReferralBoxes[i];
        item.Use = true;
        item.ItemName = QString::fromUtf8(box.caption);
        item.Sample = QString::fromUtf8(samples[i]);
        item.Format = formats[i];
        item.Left = 360;
        item.Top = box.top + (i == 5 ? 20 : 25);
        item.Name = QStringLiteral("ＭＳ 明朝");
        item.Size = 24;
        item.Height = -32;
        item.RanLeft = 100;
        item.RanTop = 30 + i * 50;
        item.RanWidth = i == 5 ? 560 : 300;
        item.RanHeiht = i == 5 ? 200 : 20;
    }
    return slip;
}

// Copies the manual into the program folder, where F1 finds it; false when a file could not
// be placed.
bool placeManual(const QString& program) {
    const QString target = program + QStringLiteral("/manual");
    QDir().mkpath(target);
    const QDir source(QStringLiteral(TOVANE_MANUAL_SOURCE));
    const QStringList names = source.entryList(QDir::Files);
    for (const QString& name : names)
        if (!placeCopy(source.filePath(name), target, name))
            return false;
    return !names.isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toLocal8Bit());
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovane-make-demo <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString program = root.filePath(QStringLiteral("program"));
    const QString charts = root.filePath(QStringLiteral("charts"));
    const QString config = root.filePath(QStringLiteral("config"));
    const QString samples = root.filePath(QStringLiteral("samples"));
    const QString outbox = root.filePath(QStringLiteral("outbox"));
    const QString indexFile = program + QStringLiteral("/Database/WembaTovaneDb.sqb");
    if (!placeManual(program)) {
        std::fprintf(stderr, "cannot place the manual from %s\n", TOVANE_MANUAL_SOURCE);
        return 1;
    }
    if (QFile::exists(indexFile)) {
        std::printf("demo workspace ready: %s\n", qPrintable(root.absolutePath()));
        return 0;
    }

    for (const QString& dir :
         {program + "/Scanner", program + "/Database", program + "/Import", program + "/Log",
          program + "/Export", program + "/Paper", charts, config, samples, outbox})
        QDir().mkpath(dir);

    for (int i = 1; i <= 4; ++i) {
        const QImage page = samplePage(i);
        const QString name = QStringLiteral("page%1.jpg").arg(i, 2, 10, QChar('0'));
        page.save(samples + QLatin1Char('/') + name, "JPEG", 85);
    }
    const QString form = program + QStringLiteral("/Paper/紹介状.jpg");
    referralForm().save(form, "JPEG", 90);
    const QString slip = slipTemplatePathFor(form);
    writeNewSlipTemplate(slip);
    saveSlipTemplate(slip, referralTemplate(QFileInfo(form).absoluteFilePath()));
    writeCp932Lines(program + "/Comment.txt",
                    {QStringLiteral("異常なし"), QStringLiteral("要再検査"), QStringLiteral("済")});
    writeCp932Lines(program + "/Shiori.txt",
                    {QStringLiteral("初診"), QStringLiteral("検査結果"), QStringLiteral("紹介状")});

    // The demo's own settings: charts go into the demo folder, volumes may be overwritten, and
    // 検索 finds patients by name as well as by number.
    TRegistory reg;
    reg.setStorePath(config + QStringLiteral("/Nadrel/TovaneFileLite20.reg"));
    reg.Target = QDir(charts).absolutePath() + QLatin1Char('/');
    reg.HPCode = QStringLiteral("1312345678");
    reg.HPName = QStringLiteral("デモ診療所");
    reg.KaCode = QStringLiteral("01");
    reg.WriteInhibit = false;
    reg.KeyWordUse = true;
    reg.FileOpenDir = QDir(samples).absolutePath() + QLatin1Char('/');
    // Send button 1 drops the shown page as a one-page chart PDF into the demo's outbox.
    reg.SendName[0] = QStringLiteral("薬局");
    reg.DirUse[0] = true;
    reg.Folder[0] = QDir(outbox).absolutePath();
    reg.Save();

    // The index file last: its presence marks a complete workspace.
    createIndexFile(indexFile);
    std::printf("demo workspace made: %s\n", qPrintable(root.absolutePath()));
    return 0;
}
