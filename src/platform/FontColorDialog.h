#pragma once
// A font dialog with a colour choice: Qt's font dialog embedded without its buttons, a
// colour swatch button that opens the colour dialog, OK and Cancel.

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

class FontColorDialog : public QDialog {
    Q_OBJECT

public:
    FontColorDialog(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QFont font() const;
    QColor color() const { return color_; }

private:
    void chooseColor();
    void showColor();

    QFontDialog* fonts_ = nullptr;
    QPushButton* colorButton_ = nullptr;
    QColor color_;
};
