#include "pages/PageListView.h"

void TPageListView::startDrag(Qt::DropActions supportedActions) {
    emit dragStarted();
    QListWidget::startDrag(supportedActions); // runs the drag until it ends
    emit dragEnded();
}
