/*
 * Turns typed text and next or previous requests into a match in the playlist, and reports its row
 * through Found. The bar never selects a row itself: the window passes in the current one and acts
 * on the signals. Each search first lets finder_ index the playlist, so the rows it looks at are
 * the present ones. Typing starts from origin_, which Open sets, while FindNext and FindPrevious
 * start from the row they are given.
 */
#include "app/FindBar.h"

#include "app/ErrorBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

TFindBar::TFindBar(const PlaylistModel& playlist, QWidget* parent) : QWidget(parent), playlist_(playlist) {
    setObjectName("FindBar");
    caption_ = new QLabel(tr("Find:"), this);
    caption_->setObjectName("lblFind");
    caption_->setGeometry(4, 5, 34, 16);
    text_ = new QLineEdit(this);
    text_->setObjectName("txtFind");
    text_->setGeometry(40, 2, 250, 22);
    text_->installEventFilter(this);
    caption_->setBuddy(text_);

    const QStyle* style = QApplication::style();
    auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap glyph, int x) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style->standardIcon(glyph));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus); // the text keeps the focus
        b->setGeometry(x, 2, 22, 22);
        return b;
    };
    previous_ = button("btnFindPrevious", tr("Find Previous (Shift+F3)"), QStyle::SP_ArrowUp, 294);
    next_ = button("btnFindNext", tr("Find Next (F3)"), QStyle::SP_ArrowDown, 318);
    count_ = new QLabel(this);
    count_->setObjectName("lblFindCount");
    count_->setTextFormat(Qt::PlainText);
    count_->setGeometry(346, 5, 150, 16);
    close_ = button("btnFindClose", tr("Close (Esc)"), QStyle::SP_TitleBarCloseButton, 578);

    // textEdited reports only the user's typing, so text set from code would start no search.
    connect(text_, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { Search(); }); });
    connect(text_, &QLineEdit::returnPressed, this, [this] {
        if (!Query().isEmpty())
            emit Activated();
    });
    connect(previous_, &QToolButton::clicked, this, [this] { emit PreviousWanted(); });
    connect(next_, &QToolButton::clicked, this, [this] { emit NextWanted(); });
    connect(close_, &QToolButton::clicked, this, &TFindBar::Close);
}

void TFindBar::Open(int currentRow) {
    // No selection comes in as -1 and becomes 0, the top of the list.
    origin_ = std::max(currentRow, 0);
    show();
    text_->setFocus();
    text_->selectAll(); // typing replaces the last text; F3 goes on with it
    count_->clear();
}

void TFindBar::Close() {
    hide();
    emit Closed();
}

QString TFindBar::Query() const {
    return text_->text();
}

QString TFindBar::CountText() const {
    return count_->text();
}

void TFindBar::Search() {
    if (Query().isEmpty()) {
        count_->clear();
        return;
    }
    finder_.Index(playlist_); // folds again only after the rows changed
    // Starts from origin_ each time, not from the row last found, so a longer text can stay on its
    // row and a shortened one can go back.
    Show(finder_.First(Query().toStdString(), origin_));
}

// Close leaves the text in place, so this works with the bar hidden too; only an empty text opens
// it. origin_ stays as Open left it.
void TFindBar::FindNext(int currentRow) {
    if (Query().isEmpty())
        return Open(currentRow);
    finder_.Index(playlist_);
    Show(finder_.Next(Query().toStdString(), currentRow));
}

void TFindBar::FindPrevious(int currentRow) {
    if (Query().isEmpty())
        return Open(currentRow);
    finder_.Index(playlist_);
    // With nothing selected the search goes back from the end.
    Show(finder_.Previous(Query().toStdString(), currentRow < 0 ? playlist_.RowCount() : currentRow));
}

void TFindBar::Show(const FindResult& result) {
    // Found is not emitted here, so the window is not asked to move its selection.
    if (result.Row < 0) {
        count_->setText(tr("No matches"));
        return;
    }
    count_->setText(tr("%1 of %2").arg(QLocale().toString(result.Match), QLocale().toString(result.Count)));
    emit Found(result.Row);
}

// Escape closes the bar only while the text has the focus, and goes no further.
bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
