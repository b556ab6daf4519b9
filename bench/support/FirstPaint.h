#pragma once
// Records when a grid's viewport is first painted with rows, on a clock the benchmark started.

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>

class FirstPaint : public QObject {
public:
    FirstPaint(QTableView* grid, const QElapsedTimer& clock) : grid_(grid), clock_(clock) {
        grid->viewport()->installEventFilter(this);
    }
    // Nanoseconds on the clock at that paint; -1 before it.
    qint64 at = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at < 0 && grid_->model()->rowCount() > 0)
            at = clock_.nsecsElapsed();
        return false;
    }

private:
    QTableView* grid_;
    const QElapsedTimer& clock_;
};
