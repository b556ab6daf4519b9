/*
 * A status bar with two labels: panel 0 is fixed at 100 px for counts, and panel 1 stretches over
 * the rest. setText writes the label text and its accessible description together.
 */
#include "indexwork/StatusPanels.h"

#include <QLabel>

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setAccessibleName(QStringLiteral("ステータス%1").arg(i));
    }
    panels_[0]->setFixedWidth(100);
    addWidget(panels_[0]);
    addWidget(panels_[1], 1);
    setSizeGripEnabled(false);
}

void StatusPanels::setText(int panel, const QString& text) {
    // panel must be 0 or 1, since panels_ holds two labels.
    panels_[panel]->setText(text);
    // The text is what a screen reader reads, also when it is empty.
    panels_[panel]->setAccessibleDescription(text);
}

QString StatusPanels::text(int panel) const {
    return panels_[panel]->text();
}

void StatusPanels::clearBoth() {
    setText(0, QString());
    setText(1, QString());
}
