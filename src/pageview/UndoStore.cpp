/*
 * Keeps undo steps as either the pre-change pixels of 64-pixel tiles or the whole former page. A
 * running byte count is held under a budget by dropping the oldest steps. A step must be pushed
 * before saveRegion or saveWholePage, which only fill the newest step; undo pops that step and
 * restores its pixels. Steps carry rising numbers, so state and pageAt let a caller name a point
 * in the history and later recover the page held there.
 */
#include "pageview/UndoStore.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kTile = 64;

qint64 sizeOf(const QImage& image) {
    return image.sizeInBytes();
}

// Copies `from` into `page` at `at`, row by row when the formats agree.
void putBack(QImage& page, const QPoint& at, const QImage& from) {
    if (page.format() != from.format()) {
        QPainter painter(&page);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(at, from);
        return;
    }
    const int bytes = from.width() * from.depth() / 8;
    const int offset = at.x() * from.depth() / 8;
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(page.scanLine(at.y() + y) + offset, from.constScanLine(y), size_t(bytes));
}

} // namespace

void TUndoStore::push() {
    steps_.emplace_back();
    steps_.back().number = ++pushed_;
}

bool TUndoStore::saveRegion(const QImage& page, const QRect& rect) {
    if (steps_.empty())
        return false;
    const QRect area = rect.intersected(page.rect());
    if (area.isEmpty())
        return false;
    Step& step = steps_.back();
    if (!step.wholePage.isNull())
        return false; // the whole former page is kept already
    // Tiles are counted over the whole page. Example: a 200x130 page has 4 columns and 3 rows. The
    // rect (60,10)-(70,20) spans columns 0 and 1 of row 0, so two 64x64 tiles are saved; a tile in
    // column 3 would be clipped to 8 pixels wide.
    const int columns = (page.width() + kTile - 1) / kTile;
    const int rows = (page.height() + kTile - 1) / kTile;
    if (step.saved.isEmpty())
        step.saved.fill(false, qsizetype(columns) * rows);
    for (int row = area.top() / kTile; row <= area.bottom() / kTile; ++row) {
        for (int column = area.left() / kTile; column <= area.right() / kTile; ++column) {
            const qsizetype index = qsizetype(row) * columns + column;
            // A tile saved once in this step keeps its first pixels, the ones undo must restore.
            if (step.saved[index])
                continue;
            step.saved[index] = true;
            const QRect tile = QRect(column * kTile, row * kTile, kTile, kTile) & page.rect();
            step.tiles.push_back({tile.topLeft(), page.copy(tile)});
            bytes_ += sizeOf(step.tiles.back().pixels);
        }
    }
    // True means older steps were dropped, not that saving worked.
    return enforceBudget();
}

bool TUndoStore::saveWholePage(const QImage& page) {
    if (steps_.empty())
        return false;
    Step& step = steps_.back();
    // Tiles are redundant once the whole page is kept, so their bytes leave the count.
    for (const Tile& tile : step.tiles)
        bytes_ -= sizeOf(tile.pixels);
    step.tiles.clear();
    step.saved.clear();
    // QImage shares its pixels: the page about to be replaced costs no copy here.
    step.wholePage = page;
    bytes_ += sizeOf(page);
    return enforceBudget();
}

bool TUndoStore::undo(QImage& page) {
    if (steps_.empty())
        return false;
    Step step = std::move(steps_.back());
    steps_.pop_back();
    if (!step.wholePage.isNull()) {
        bytes_ -= sizeOf(step.wholePage);
        page = std::move(step.wholePage);
        return true;
    }
    for (const Tile& tile : step.tiles) {
        putBack(page, tile.at, tile.pixels);
        bytes_ -= sizeOf(tile.pixels);
    }
    return true;
}

void TUndoStore::clear() {
    // pushed_ and dropped_ are kept, so step numbers keep rising and a State taken earlier never
    // matches a later step.
    steps_.clear();
    bytes_ = 0;
}

TUndoStore::State TUndoStore::state() const {
    State state;
    state.dropped = dropped_;
    const auto top =
        std::find_if(steps_.rbegin(), steps_.rend(), [](const Step& s) { return s.changes(); });
    if (top != steps_.rend())
        state.top = top->number;
    return state;
}

QImage TUndoStore::pageAt(const State& state) const {
    auto step = steps_.begin();
    if (state.top != 0) {
        // The step that was on top then is still there: every step above it came later.
        step = std::find_if(steps_.begin(), steps_.end(),
                            [&](const Step& s) { return s.number == state.top; });
        if (step == steps_.end())
            return QImage();
        ++step;
    } else if (state.dropped != dropped_) {
        return QImage();
    }
    step = std::find_if(step, steps_.end(), [](const Step& s) { return s.changes(); });
    // The page at that state exists only as the whole former page of the next changing step; a
    // step holding only tiles yields an empty image.
    return step == steps_.end() ? QImage() : step->wholePage;
}

bool TUndoStore::enforceBudget() {
    bool dropped = false;
    // The step being made stays, whatever it costs: it is the one the user may undo next.
    while (bytes_ > budget_ && steps_.size() > 1) {
        const Step& oldest = steps_.front();
        if (oldest.changes())
            ++dropped_;
        bytes_ -= sizeOf(oldest.wholePage);
        for (const Tile& tile : oldest.tiles)
            bytes_ -= sizeOf(tile.pixels);
        steps_.erase(steps_.begin());
        dropped = true;
    }
    return dropped;
}
