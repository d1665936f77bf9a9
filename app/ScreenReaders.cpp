/*
 * Goes through the buttons at any depth below the window, skipping those with text or without a
 * tip.
 */
#include "app/ScreenReaders.h"

#include <QAbstractButton>
#include <QWidget>

void NameIconButtonsByTheirTips(QWidget* window) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->text().isEmpty() && button->accessibleName().isEmpty() && !button->toolTip().isEmpty())
            button->setAccessibleName(button->toolTip());
}
