#pragma once
// The undo steps of the page being shown. A step keeps only the pixels it changed: before a
// tool paints into a rectangle of the page, the page's 64-pixel tiles under it that the step
// has not saved yet are copied into the step; a turn keeps the whole former page (taken over,
// not copied). Steps beyond a memory budget are dropped oldest first.

#include <QImage>
#include <QList>
#include <QRect>

#include <vector>

class TUndoStore {
public:
    static constexpr qint64 DefaultBudget = qint64(512) << 20;

    explicit TUndoStore(qint64 budgetBytes = DefaultBudget) : budget_(budgetBytes) {}

    // Pushes a new, empty step; every save until the next push goes into it.
    void push();
    // Saves the pixels of `rect` (page coordinates, clipped to the page) that the last step
    // has not saved yet. Returns true when older steps had to be dropped to stay within the
    // budget.
    bool saveRegion(const QImage& page, const QRect& rect);
    // The last step keeps the whole page as it is before a turn. Returns as saveRegion.
    bool saveWholePage(const QImage& page);
    // Puts the pixels of the last step back into `page` and removes the step. False when
    // there is no step.
    bool undo(QImage& page);
    void clear();

    int count() const { return int(steps_.size()); }
    bool isEmpty() const { return steps_.empty(); }
    // The bytes of pixels the steps hold.
    qint64 bytes() const { return bytes_; }
    // Where the page stands: the number of the topmost step that changed pixels (0 when none)
    // and how many steps that changed pixels were dropped for the budget. Steps are numbered
    // from 1 in the order they were pushed, so two equal states hold the same pixels (a
    // dropped step counts as a change, whatever was undone since).
    struct State {
        quint64 top = 0;
        quint64 dropped = 0;
        bool operator==(const State&) const = default;
    };
    State state() const;
    // The page as it was at `state`, when the first step since then that changed pixels was a
    // turn (which kept the whole former page); a null image when that is not known.
    QImage pageAt(const State& state) const;
    void setBudget(qint64 budgetBytes) { budget_ = budgetBytes; }

private:
    struct Tile {
        QPoint at; // top left on the page
        QImage pixels;
    };
    struct Step {
        QImage wholePage;        // a turn: the former page
        std::vector<Tile> tiles; // a mark: the former pixels of the tiles it touched
        QList<bool> saved;       // per tile of the grid: already in `tiles`
        quint64 number = 0;
        bool changes() const { return !wholePage.isNull() || !tiles.empty(); }
    };
    bool enforceBudget();

    std::vector<Step> steps_;
    qint64 budget_;
    qint64 bytes_ = 0;
    quint64 pushed_ = 0;
    quint64 dropped_ = 0;
};
