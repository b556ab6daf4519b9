#pragma once
// "Vacuum" of the utility menu: compacts the index file after asking.

#include <QString>

class ChartIndex;
class QWidget;

// Asks "DataBase の Vacuum を開始します。" (Yes/No); on Yes compacts the index. A failure
// shows the error box "DB Vacuum Error". Returns the text for the main window's status
// panel 1 after a finished vacuum, else empty text (answered No, or failed).
QString VacuumIndex(QWidget* parent, ChartIndex& index);
