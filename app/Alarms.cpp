/*
 * Fills the list from the stored alarms, lets the buttons change store and list together, and
 * hands the result to the scheduler at the end. The first show moves the settings store to the
 * alarm key, and closing moves it back; `onAlarmKey_` records which side of that move the dialog
 * is on, and the handlers that touch the store do nothing while it is false. A row's number is the
 * link to its stored value, so store and list must change in step.
 */
#include "app/Alarms.h"

#include "alarms/AlarmScheduler.h"
#include "app/CaptionFit.h"
#include "app/ErrorBox.h"
#include "app/FormFont.h"
#include "app/Startup.h"
#include "clock/Clock.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <span>

namespace {

// Store texts are taken as UTF-8, which is also what `toStdString` gives back in Fields.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Only builds and wires the widgets; the store is not read here, since LoadForm does that at the
// show event.
TAlarms::TAlarms(SettingsStorePort& settings, const Clock& clock, AlarmScheduler& scheduler, QWidget* parent)
    : QDialog(parent), OpenDialog1{tr("Open a File..."),
                                   tr("Playlist Files (*.m3u)|*.m3u|MP3 Files (*.mp3)|*.mp3"),
                                   {},
                                   {},
                                   false},
      settings_(settings), localClock_(clock), scheduler_(scheduler) {
    setObjectName("Alarms");
    UseFormFont(this);
    setWindowTitle(tr("Alarm Setup"));
    setWindowIcon(QIcon(":/mainicon.png"));
    setFixedSize(412, 318);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(8, 8, 396, 112);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setAccessibleName(tr("Alarms"));

    GroupBox1 = new QGroupBox(tr("Alarm Information:"), this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 126, 306, 184);

    // Labels are children of the group box, so x and y count from its corner, not the dialog's;
    // GroupBox1 must exist before the first call.
    auto label = [this](const char* name, const QString& caption, int x, int y, int width) {
        auto* l = new QLabel(caption, GroupBox1);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, width, 16);
        return l;
    };
    // The chosen index, not the shown text, goes into the alarm, so the order of `items` carries
    // meaning: reordering a name table would change what stored alarms mean, while translating its
    // names does not.
    auto list = [this](const char* name, std::span<const char* const> items, int x, int y, int width) {
        auto* box = new QComboBox(GroupBox1); // a drop-down list: no free text
        box->setObjectName(QString::fromLatin1(name));
        for (const char* item : items)
            box->addItem(QCoreApplication::translate("Alarms", item));
        box->setGeometry(x, y, width, 22);
        return box;
    };

    Label2 = label("Label2", tr("Time:"), 10, 25, 70);
    txtHour = new QLineEdit(GroupBox1);
    txtHour->setObjectName("txtHour");
    txtHour->setGeometry(82, 22, 30, 22);
    Label3 = label("Label3", ":", 115, 25, 6);
    txtMinute = new QLineEdit(GroupBox1);
    txtMinute->setObjectName("txtMinute");
    txtMinute->setGeometry(123, 22, 30, 22);
    cmbAMorPM = list("cmbAMorPM", AmPmNames, 160, 22, 56);
    // CheckKey sees what is typed; text pasted by other ways than a key must be digits too.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    for (QLineEdit* box : {txtHour, txtMinute}) {
        box->setValidator(digits);
        box->installEventFilter(this);
    }

    Label5 = label("Label5", tr("Day:"), 10, 57, 70);
    cmbDay = list("cmbDay", DayNames, 82, 54, 134);
    // Index -1 stands for "no day"; the day list is opened only for a weekly alarm or for a stored
    // one that has a day.
    cmbDay->setCurrentIndex(-1);
    cmbDay->setEnabled(false);

    Label1 = label("Label1", tr("Frequency:"), 10, 89, 70);
    cmbFreq = list("cmbFreq", FrequencyNames, 82, 86, 134);

    Label4 = label("Label4", tr("File to Play:"), 10, 121, 120);
    txtFile = new QLineEdit(GroupBox1);
    txtFile->setObjectName("txtFile");
    txtFile->setGeometry(10, 139, 286, 22);
    Button1 = new QPushButton(tr("Browse..."), GroupBox1);
    Button1->setObjectName("Button1");
    Button1->setGeometry(221, 111, 75, 25);
    Button1->setAutoDefault(false);

    auto button = [this](const char* name, const QString& caption, int y) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(324, y, 80, 25);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // field would then press one of them. All five buttons turn this off.
        b->setAutoDefault(false);
        return b;
    };
    Button3 = button("Button3", tr("Add"), 134);
    Button4 = button("Button4", tr("Update"), 166);
    Button5 = button("Button5", tr("Delete"), 198);
    Button2 = button("Button2", tr("OK"), 285);

    // A frequency the user chooses: ListBox1Click and AddClick set the list without this reaction.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, Guarded(this, &TAlarms::ListBox1Click));
    connect(cmbFreq, &QComboBox::activated, this, Guarded(this, &TAlarms::cmbFreqChange));
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TAlarms::Button1Click));
    connect(Button3, &QPushButton::clicked, this, Guarded(this, &TAlarms::AddClick));
    connect(Button4, &QPushButton::clicked, this, Guarded(this, &TAlarms::UpdateClick));
    connect(Button5, &QPushButton::clicked, this, Guarded(this, &TAlarms::DeleteClick));
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    FitCaptions(this); // a translation may need more room than the English text
}

void TAlarms::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    load_.OnShow();
}

// Every way of closing (OK, the close box, Escape) ends here.
void TAlarms::done(int result) {
    // Runs before the base class ends the dialog, so the store is off the alarm key by the time
    // `exec` returns to the caller.
    RunGuarded([this] { CloseForm(); });
    QDialog::done(result);
}

// Returning true swallows the key before the text box sees it. Typing "a" makes CheckKey clear the
// character and the key is dropped; "7" stays as it is and goes on to the box. Enter, Escape and
// Tab give no printable character, so they pass untested.
bool TAlarms::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == txtHour || watched == txtMinute)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts (copy, paste, undo) and the keys that move the focus or close are no typing.
        const bool shortcut =
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
        const QString text = key->text();
        if (!shortcut && text.size() == 1 && (text[0].isPrint() || text[0] == QChar('\b'))) {
            QChar typed = text[0];
            CheckKey(typed);
            if (typed.isNull())
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAlarms::LoadForm() {
    // When the key cannot be opened the flag stays false, so the buttons leave the store alone and
    // CloseForm has nothing to undo.
    if (!settings_.OpenPath(AlarmsKey, true))
        throw TSettingsError("Failed to get data for 'Alarms'", "");
    onAlarmKey_ = true;
    {
        // Rebuilding the rows can change the selection, which would run ListBox1Click in the
        // middle of the load and overwrite the fields.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clear();
        for (const std::string& line : LoadAlarmLines(store_))
            ListBox1->addItem(Text(line));
        ListBox1->setCurrentRow(-1);
    }
    const ProposedTime proposed = ProposeAlarmTime(localClock_.LocalNow());
    txtHour->setText(QString::number(proposed.Hour));
    // Two digits, so that five past seven reads 7:05 and not 7:5.
    txtMinute->setText(QString::asprintf("%02d", proposed.Minute));
    cmbAMorPM->setCurrentIndex(proposed.AmPm);
    cmbDay->setCurrentIndex(-1);
    cmbDay->setEnabled(false);
    cmbFreq->setCurrentIndex(Daily);
}

void TAlarms::CloseForm() {
    if (!onAlarmKey_)
        return;
    // Cleared first, so a second close neither reads the store again nor hands over entries twice.
    onAlarmKey_ = false;
    std::vector<std::string> entries;
    try {
        // The entries must be read while the store is still on the alarm key. If that fails, the
        // store is put back all the same, the error goes on to the caller, and the scheduler is
        // not called.
        entries = ReadAlarmEntries(store_);
    } catch (...) {
        PositionOnSettingsKey(settings_, false);
        throw;
    }
    PositionOnSettingsKey(settings_, false);
    // Comes after the move back, so the scheduler takes over with the store already on the
    // settings key.
    scheduler_.SetAlarmEntries(entries);
}

void TAlarms::ListBox1Click() {
    const int line = SelectedLine();
    if (line < 0 || !onAlarmKey_)
        return;
    // Rows count from 0 and value names from 1: row 0 reads the value named for 1. A text that
    // does not parse leaves the fields as they were.
    const std::optional<Alarm> alarm = ParseAlarm(store_.ReadText(AlarmValueName(line + 1)));
    if (!alarm)
        return;
    txtHour->setText(QString::number(alarm->Hour));
    txtMinute->setText(QString::asprintf("%02d", alarm->Minute));
    cmbAMorPM->setCurrentIndex(alarm->AmPm);
    cmbDay->setCurrentIndex(alarm->Day);
    cmbDay->setEnabled(alarm->Day != -1);
    cmbFreq->setCurrentIndex(alarm->Frequency);
    txtFile->setText(Text(alarm->File));
}

void TAlarms::cmbFreqChange() {
    if (cmbFreq->currentIndex() == Weekly) {
        cmbDay->setEnabled(true);
        // Proposes today. The weekday number serves directly as an index into the day list, so
        // both must count from the same day.
        cmbDay->setCurrentIndex(localClock_.LocalNow().DayOfWeek);
    } else {
        cmbDay->setCurrentIndex(-1);
        cmbDay->setEnabled(false);
    }
}

void TAlarms::Button1Click() {
    QStringList chosen;
    // A cancelled dialog leaves the file field untouched.
    if (UserDialogs().OpenFile(this, OpenDialog1, chosen) && !chosen.isEmpty())
        txtFile->setText(chosen.first());
}

void TAlarms::CheckKey(QChar& key) {
    // The null character is the sign by which eventFilter knows to drop the key. Digits of other
    // scripts are refused too, as only "0" to "9" pass.
    if (!((key >= QChar('0') && key <= QChar('9')) || key == QChar('\b')))
        key = QChar(0);
}

// Hour and minute stay as typed, possibly empty; ValidAlarm has them checked before an alarm is
// built from them.
AlarmFields TAlarms::Fields() const {
    return {txtHour->text().toStdString(), txtMinute->text().toStdString(), cmbAMorPM->currentIndex(),
            cmbDay->currentIndex(),        cmbFreq->currentIndex(),         txtFile->text().toStdString()};
}

void TAlarms::ShowError(const char* text) {
    // `text` is the untranslated English message; it is looked up here, under the same "Alarms"
    // context as the list names.
    UserDialogs().MessageBox(this, QCoreApplication::translate("Alarms", text), "Tunaria", TMsgIcon::Error,
                             TMsgButtons::Ok);
}

std::optional<Alarm> TAlarms::ValidAlarm() {
    const AlarmFields fields = Fields();
    // BuildAlarm gets only fields that passed this check, so Add and Update must both come through
    // here.
    if (const std::optional<std::string> message = ValidateAlarmFields(fields)) {
        ShowError(message->c_str());
        return std::nullopt;
    }
    return BuildAlarm(fields);
}

void TAlarms::AddClick() {
    if (!onAlarmKey_)
        return;
    const std::optional<Alarm> alarm = ValidAlarm();
    if (!alarm)
        return;
    // The store decides first. A duplicate or a full list shows its message and returns, leaving
    // the rows and the typed fields as they are for another try.
    switch (AddAlarm(store_, AlarmText(*alarm))) {
    case AddOutcome::Duplicate:
        ShowError(AlarmExistsText);
        return;
    case AddOutcome::Full:
        ShowError(AlarmsFullText);
        return;
    case AddOutcome::Added:
        break;
    }
    // The row goes last, and its number plus one must name the value just stored, since
    // ListBox1Click finds it that way.
    ListBox1->addItem(Text(AlarmListLine(*alarm, AlarmLine::Edited)));
    txtFile->clear();
    cmbDay->setEnabled(false);
    cmbFreq->setCurrentIndex(Daily);
}

void TAlarms::UpdateClick() {
    const int line = SelectedLine();
    if (line < 0 || !onAlarmKey_)
        return;
    const std::optional<Alarm> alarm = ValidAlarm();
    if (!alarm)
        return;
    // Takes the row number counted from 0, unlike AlarmValueName. The row's text is replaced in
    // place, so no other row changes its number.
    UpdateAlarm(store_, line, AlarmText(*alarm));
    ListBox1->item(line)->setText(Text(AlarmListLine(*alarm, AlarmLine::Edited)));
}

void TAlarms::DeleteClick() {
    const int line = SelectedLine();
    if (line < 0 || !onAlarmKey_)
        return;
    DeleteAlarm(store_, line);
    // Taking out the current row makes another one current; unblocked, that would load the
    // neighbour's alarm into the fields.
    const QSignalBlocker quiet(ListBox1);
    // `takeItem` gives up ownership, so the item must be deleted here. Later rows move up: after
    // row 1 goes, the old row 2 is read through value name 2 instead of 3.
    delete ListBox1->takeItem(line);
    ListBox1->setCurrentRow(-1); // nothing selected: a second Delete deletes nothing
}

int TAlarms::SelectedLine() const {
    const QListWidgetItem* current = ListBox1->currentItem();
    // An item can be current without being selected, and acting on it would change an alarm the
    // user sees no mark on.
    return current != nullptr && current->isSelected() ? ListBox1->row(current) : -1;
}
