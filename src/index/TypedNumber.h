#pragma once
// Whole numbers as a person types them into a field: blanks around them are ignored, and
// full-width digits and signs (as a Japanese input method gives them) count as their ASCII
// forms.

#include <QString>

// The number typed in `text`, when it is a whole number that fits a 32-bit integer (the
// range of every number field); false otherwise.
bool parseTypedNumber(const QString& text, int* out);
