#include "app/StatusBar.h"

TStatusBar::TStatusBar(QWidget* parent, std::initializer_list<std::pair<int, const char*>> panels)
    : QStatusBar(parent) {
    setSizeGripEnabled(false);
    // The panels have the forms' pixel widths; a slightly smaller face keeps their texts whole.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() - 1);
    setFont(small);
    int i = 0;
    for (const auto& [width, text] : panels) {
        auto* panel = new QLabel(QString::fromLatin1(text), this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i++));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setIndent(2);
        const bool last = i == int(panels.size());
        if (last) // its width is the rest of the bar, whatever text it shows
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        else
            panel->setFixedWidth(width);
        addWidget(panel, last ? 1 : 0);
        Panels.push_back(panel);
    }
}
