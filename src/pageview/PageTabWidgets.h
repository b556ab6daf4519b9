#pragma once
// The controls of the tab "ページ": the tool bars, the view's scroll box, the page buttons,
// the bookmark and the note. The page view and the page tab work on them; the send unit takes
// the eight send buttons.

class QComboBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

struct TPageTabWidgets {
    // Makes the tab with its controls (named as the program's components) and returns it.
    QWidget* Build(QWidget* parent);

    QToolButton* PenBtn = nullptr;
    QToolButton* EraserBtn = nullptr;
    QToolButton* LineBtn = nullptr;
    QToolButton* CurcleBtn = nullptr;
    QToolButton* SquareBtn = nullptr;
    QToolButton* SpoitBtn = nullptr;
    QToolButton* StrSetBtn = nullptr;
    QToolButton* DispToolBtn = nullptr;
    QToolButton* ColorBtn = nullptr;
    QFrame* ColorPanel = nullptr;
    QComboBox* DotSizeBox = nullptr;
    QToolButton* StrPropertyBtn = nullptr;
    QComboBox* StrBox = nullptr;
    QToolButton* ZoomInBtn = nullptr;
    QToolButton* ZoomOutBtn = nullptr;
    QToolButton* RotLeftBtn = nullptr;
    QToolButton* RotRieghtBtn = nullptr;
    QToolButton* UpDownBtn = nullptr;
    QToolButton* UndoBtn = nullptr;
    QToolButton* PrintButtons[8] = {}; // Print1Button to Print8Button
    QScrollArea* ScrollBox1 = nullptr;
    QPushButton* BeforeBtn = nullptr;
    QPushButton* AfterBtn = nullptr;
    QComboBox* ShioriBox = nullptr;
    QPlainTextEdit* NoteMemo = nullptr;
};
