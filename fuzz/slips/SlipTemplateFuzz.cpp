// Contract: any bytes given to the slip template reader are read, never crash it or hang it,
// and a save over them writes a file that reads back to the same template, keeping the lines
// it does not own: a template never drifts from one save to the next.

#include "slips/SlipFont.h"
#include "slips/SlipTemplate.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool sameItem(const TSlipItem& a, const TSlipItem& b) {
    return a.Use == b.Use && a.Top == b.Top && a.Left == b.Left && a.Charset == b.Charset &&
           a.Color == b.Color && a.Height == b.Height && a.Name == b.Name && a.Pitch == b.Pitch &&
           a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic &&
           a.UnderLine == b.UnderLine && a.StrikeOut == b.StrikeOut && a.Trans == b.Trans &&
           a.ItemName == b.ItemName && a.Format == b.Format && a.RanTop == b.RanTop &&
           a.RanLeft == b.RanLeft && a.RanWidth == b.RanWidth && a.RanHeiht == b.RanHeiht &&
           a.Sample == b.Sample;
}

bool sameTemplate(const TSlipTemplate& a, const TSlipTemplate& b) {
    if (a.ImageFile != b.ImageFile || a.PageHeight != b.PageHeight || a.PageWidth != b.PageWidth)
        return false;
    for (size_t i = 0; i < a.Items.size(); ++i)
        if (!sameItem(a.Items[i], b.Items[i]))
            return false;
    return true;
}

} // namespace

// Kept apart from the libFuzzer entry point, so one test program can replay several targets.
int fuzzSlipTemplate(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TSlipTemplate first = parseSlipTemplate(bytes, TSlipReader::Entry);
    parseSlipTemplate(bytes, TSlipReader::Designer);
    for (const TSlipItem& item : first.Items) {
        const int pixels = slipFontPixelSize(item);
        if (pixels < 1 || pixels > MaxSlipFontPixels)
            abort();
        slipColor(item.Color);
    }
    // Texts that code page 932 cannot hold are written as "?", so the template compared is the
    // one read from the first save.
    const QByteArray saved = updateSlipTemplate(bytes, first);
    const TSlipTemplate second = parseSlipTemplate(saved, TSlipReader::Entry);
    const QByteArray savedAgain = updateSlipTemplate(saved, second);
    if (savedAgain != saved ||
        !sameTemplate(second, parseSlipTemplate(savedAgain, TSlipReader::Entry)))
        abort();
    return 0;
}

#ifndef TOVANE_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzSlipTemplate(data, size);
}
#endif
