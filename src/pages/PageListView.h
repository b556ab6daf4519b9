#pragma once
// The list view of the page list: a QListWidget that says when a drag of one of its items
// starts, so that the dragged page is known from the start and not guessed from the pointer.

#include <QListWidget>

class TPageListView : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

signals:
    // A drag of the list's current item is about to start.
    void dragStarted();
    // That drag has ended, dropped or not.
    void dragEnded();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};
