// The forms are laid out in pixels for a small dialog font; every form uses it.
#pragma once

#include <QFont>
#include <QWidget>

inline void UseFormFont(QWidget* form) {
    QFont font = form->font();
    font.setPointSize(8);
    form->setFont(font);
}
