#include "app/CaptionFit.h"

#include "app/Language.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>

#include <algorithm>

namespace {

// Widgets that show data (file names, tag texts, times) carry "tunariaData": they elide or scroll.
bool ShowsData(const QWidget* widget, const QWidget* form) {
    for (const QWidget* w = widget; w != nullptr && w != form; w = w->parentWidget())
        if (w->property("tunariaData").toBool())
            return true;
    return false;
}

int IndicatorWidth(const QAbstractButton* button, QStyle::PixelMetric width, QStyle::PixelMetric spacing) {
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->pixelMetric(width, &option, button) +
           button->style()->pixelMetric(spacing, &option, button);
}

// The width the widget's caption needs; 0 for a widget without one.
int NeededWidth(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
            !label->pixmap().isNull())
            return 0;
        const int margins = label->width() - label->contentsRect().width() + 2 * label->margin() +
                            std::max(label->indent(), 0);
        return label->fontMetrics().size(0, label->text()).width() + margins;
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(widget))
        return IndicatorWidth(box, QStyle::PM_IndicatorWidth, QStyle::PM_CheckBoxLabelSpacing) +
               box->fontMetrics().size(Qt::TextShowMnemonic, box->text()).width();
    if (const auto* radio = qobject_cast<const QRadioButton*>(widget))
        return IndicatorWidth(radio, QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_RadioButtonLabelSpacing) +
               radio->fontMetrics().size(Qt::TextShowMnemonic, radio->text()).width();
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        if (button->text().isEmpty())
            return 0;
        QStyleOptionButton option;
        option.initFrom(button);
        const QStyle* style = button->style();
        int needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
                     style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                     2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button) +
                     2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, button);
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        return needed;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        if (group->title().isEmpty())
            return 0;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.lineWidth = 1;
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return group->style()
                   ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)
                   .right() +
               1;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        if (combo->count() == 0)
            return 0;
        const QSize content(widest, combo->fontMetrics().height());
        return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, combo).width();
    }
    return 0;
}

void Widen(QWidget* widget, int by);

// A parent that no longer holds its children grows by what reaches past its right edge.
void HoldChildren(QWidget* parent) {
    int right = 0;
    for (const QObject* child : parent->children())
        if (const auto* w = qobject_cast<const QWidget*>(child);
            w != nullptr && !w->isWindow() && !w->isHidden())
            right = std::max(right, w->geometry().right() + 1);
    // A tab widget draws its frame around its pages, inside its own rectangle.
    if (qobject_cast<const QTabWidget*>(parent) != nullptr)
        right += parent->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, parent);
    if (const int over = right - parent->contentsRect().right() - 1; over > 0)
        Widen(parent, over);
}

void Widen(QWidget* widget, int by) {
    if (by <= 0)
        return;
    if (widget->isWindow()) {
        const bool fixed = widget->minimumWidth() == widget->maximumWidth();
        widget->setMinimumWidth(widget->minimumWidth() + by);
        if (fixed)
            widget->setMaximumWidth(widget->minimumWidth());
        widget->resize(widget->width() + by, widget->height());
        return;
    }
    QWidget* parent = widget->parentWidget();
    if (parent != nullptr && parent->layout() != nullptr && parent->layout()->indexOf(widget) >= 0) {
        // Its layout places it and the rest; the parent grows with what it must now hold.
        const int wanted = widget->width() + by;
        widget->setMinimumWidth(wanted);
        if (widget->maximumWidth() < wanted)
            widget->setMaximumWidth(wanted);
        Widen(parent, widget->x() + widget->width() - parent->width());
        return;
    }
    const QRect was = widget->geometry();
    // Its column widens with it: the captions of the same kind, left edge and width on the other rows,
    // so the fields beside them stay in line.
    QList<QWidget*> column{widget};
    QList<QRect> rows{was};
    if (parent != nullptr)
        for (QObject* child : parent->children()) {
            auto* peer = qobject_cast<QWidget*>(child);
            if (peer != nullptr && peer != widget && !peer->isWindow() &&
                peer->metaObject() == widget->metaObject() && peer->x() == was.x() &&
                peer->width() == was.width()) {
                column.append(peer);
                rows.append(peer->geometry());
            }
        }
    for (QWidget* member : column) {
        if (member->minimumWidth() == member->maximumWidth() && member->minimumWidth() > 0)
            member->setFixedWidth(member->width() + by);
        member->resize(member->width() + by, member->height());
    }
    if (parent == nullptr)
        return;
    // What stands to the column's right on its rows moves along.
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling == nullptr || column.contains(sibling) || sibling->isWindow())
            continue;
        const QRect at = sibling->geometry();
        const bool onItsRows = std::any_of(rows.begin(), rows.end(), [&](const QRect& row) {
            return at.top() < row.bottom() && at.bottom() > row.top();
        });
        if (at.left() >= was.right() - 1 && onItsRows)
            sibling->move(at.left() + by, at.top());
    }
    HoldChildren(parent);
}

void Fit(QWidget* form, QWidget* widget) {
    // A widget that takes whatever room is left (the status bar's last panel) has no width of its own.
    if (ShowsData(widget, form) || widget->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return;
    const int needed = NeededWidth(widget);
    if (needed > widget->width())
        Widen(widget, needed - widget->width());
}

void FitNow(QWidget* form) {
    const QList<QWidget*> widgets = form->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        if (widget->layout() != nullptr)
            widget->layout()->activate(); // the places the layouts give, not those of before
    for (QWidget* widget : widgets)
        if (!widget->isWindow())
            Fit(form, widget);
}

// The places are final only once the form is shown (a tab widget lays out its pages then): the fit runs
// when the form's show event comes, after its children have theirs, and once.
class FitOnFirstShow : public QObject {
public:
    explicit FitOnFirstShow(QWidget* form) : QObject(form) { form->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            FitNow(static_cast<QWidget*>(watched));
            deleteLater();
        }
        return false;
    }
};

} // namespace

void FitCaptions(QWidget* form) {
    if (WindowsTranslated()) // the English forms are laid out for their texts
        new FitOnFirstShow(form);
}
