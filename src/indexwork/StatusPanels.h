#pragma once
// The two-panel status bar of the index windows: panel 0 for counts, panel 1 for messages.
// Both panels are labels that screen readers read by name.

#include <QStatusBar>

class QLabel;

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);

    void setText(int panel, const QString& text);
    QString text(int panel) const;
    void clearBoth();

private:
    QLabel* panels_[2] = {};
};
