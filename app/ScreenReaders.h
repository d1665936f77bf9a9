// Names for screen readers where Qt finds none on its own.
#pragma once

class QWidget;

// A button that shows only an icon is called by its tool tip. Call once the window's buttons and their
// tips exist; names given by hand stay.
void NameIconButtonsByTheirTips(QWidget* window);
