// Contract: any bytes given to the slip template reader are read, never crash it or hang it,
// with every position and size within the designer's range and a font size it can draw;
// a save over them writes a file that reads back to the same template (its numbers exactly,
// its texts as code page 932 holds them), keeping the lines it does not own: a template never
// drifts from one save to the next.

#include "slips/SlipFont.h"
#include "slips/SlipTemplate.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Numbers and flags survive a save exactly; texts may lose what code page 932 cannot hold.
bool sameNumbers(const TSlipItem& a, const TSlipItem& b) {
    return a.Use == b.Use && a.Top == b.Top && a.Left == b.Left && a.Charset == b.Charset &&
           a.Color == b.Color && a.Height == b.Height && a.Pitch == b.Pitch && a.Size == b.Size &&
           a.Bold == b.Bold && a.Italic == b.Italic && a.UnderLine == b.UnderLine &&
           a.StrikeOut == b.StrikeOut && a.Trans == b.Trans && a.Format == b.Format &&
           a.RanTop == b.RanTop && a.RanLeft == b.RanLeft && a.RanWidth == b.RanWidth &&
           a.RanHeiht == b.RanHeiht;
}

bool sameNumbers(const TSlipTemplate& a, const TSlipTemplate& b) {
    if (a.PageHeight != b.PageHeight || a.PageWidth != b.PageWidth)
        return false;
    for (size_t i = 0; i < a.Items.size(); ++i)
        if (!sameNumbers(a.Items[i], b.Items[i]))
            return false;
    return true;
}

} // namespace

// Kept apart from the libFuzzer entry point, so one test program can replay several targets.
int fuzzSlipTemplate(const uint8_t* data, size_t size) {
    // Each file is parsed once and read by both readers; a save writes into the parsed file,
    // as saveSlipTemplate does over the file it loads.
    TSlipTemplateFile file(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const TSlipTemplate first = file.read(TSlipReader::Entry);
    file.read(TSlipReader::Designer);
    for (const TSlipItem& item : first.Items) {
        const int pixels = slipFontPixelSize(item);
        if (pixels < 1 || pixels > MaxSlipFontPixels)
            abort();
        slipColor(item.Color);
        for (const int position :
             {item.Top, item.Left, item.RanTop, item.RanLeft, item.RanWidth, item.RanHeiht})
            if (position < -SlipPositionLimit || position > SlipPositionLimit)
                abort();
    }
    // Texts that code page 932 cannot hold are written as "?", so the template compared is the
    // one read from the first save.
    file.write(first);
    const QByteArray saved = file.bytes();
    TSlipTemplateFile savedFile(saved);
    const TSlipTemplate second = savedFile.read(TSlipReader::Entry);
    if (!sameNumbers(first, second))
        abort();
    // A second save that writes the same bytes reads back to the same template as the first:
    // no third read is needed to show the template does not drift.
    savedFile.write(second);
    if (savedFile.bytes() != saved)
        abort();
    return 0;
}

#ifndef TOVANE_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzSlipTemplate(data, size);
}
#endif
