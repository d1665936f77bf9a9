/*
 * Builds the sleep timer dialog and turns what the user typed into a SleepChoice. The constructor
 * fills the boxes from the proposed choice and words the timer's state through StateText. OkClick
 * hands both texts to ReadSleepChoice and closes the dialog only when that yields a choice;
 * otherwise it shows the error and stays open. OK and the turn-off button both end in accept(), so
 * an owner has to look at TurnOff() as well as the dialog's result.
 */
#include "app/SleepDialog.h"

#include "app/CaptionFit.h"
#include "app/FormFont.h"
#include "app/UserDialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// minutesLeft counts only in the Counting state. One minute has its own sentence, so the singular
// reads right even where no translation supplies plural forms for %n.
QString StateText(SleepState state, int minutesLeft) {
    switch (state) {
    case SleepState::Counting:
        return minutesLeft == 1 ? TSleepDialog::tr("The music stops in 1 minute.")
                                : TSleepDialog::tr("The music stops in %n minutes.", nullptr, minutesLeft);
    case SleepState::FadingOut:
        return TSleepDialog::tr("The music is fading out.");
    case SleepState::Off:
        break;
    }
    return TSleepDialog::tr("No sleep timer is set.");
}

} // namespace

TSleepDialog::TSleepDialog(const SleepChoice& proposed, SleepState state, int minutesLeft, QWidget* parent)
    : QDialog(parent), choice_(proposed) {
    setObjectName("SleepTimer");
    UseFormFont(this);
    setWindowTitle(tr("Sleep Timer"));
    setWindowIcon(QIcon(":/mainicon.png"));
    setFixedSize(320, 146);

    auto label = [this](const char* name, const QString& caption, QRect at) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(at);
        return l;
    };
    lblState = label("lblState", StateText(state, minutesLeft), {10, 10, 300, 16});
    lblMinutes = label("lblMinutes", tr("Stop playing after"), {10, 42, 118, 16});
    cmbMinutes = new QComboBox(this);
    cmbMinutes->setObjectName("cmbMinutes");
    cmbMinutes->setEditable(true);
    // A typed number such as 20 is used but not added to the offered list.
    cmbMinutes->setInsertPolicy(QComboBox::NoInsert);
    for (const int minutes : OfferedMinutes)
        cmbMinutes->addItem(QString::number(minutes));
    // Set after the items are added, because the first item added to an empty combo box becomes
    // its current text and would replace the proposal.
    cmbMinutes->setEditText(QString::number(proposed.Minutes));
    cmbMinutes->setGeometry(132, 39, 70, 22);
    lblMinutesUnit = label("lblMinutesUnit", tr("minutes"), {208, 42, 100, 16});
    lblMinutes->setBuddy(cmbMinutes);

    lblFade = label("lblFade", tr("Fade out over"), {10, 74, 118, 16});
    txtFadeSeconds = new QLineEdit(QString::number(proposed.FadeSeconds), this);
    txtFadeSeconds->setObjectName("txtFadeSeconds");
    txtFadeSeconds->setGeometry(132, 71, 70, 22);
    lblFadeUnit = label("lblFadeUnit", tr("seconds"), {208, 74, 100, 16});
    lblFade->setBuddy(txtFadeSeconds);

    auto button = [this](const char* name, const QString& caption, QRect at) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(at);
        return b;
    };
    btnTurnOff = button("btnTurnOff", tr("Turn Off Timer"), {10, 110, 110, 25});
    // With no timer set there is nothing to turn off, so the button is hidden.
    btnTurnOff->setVisible(state != SleepState::Off);
    // Otherwise the button would become the default while it has the focus, and Enter would turn
    // the timer off instead of pressing OK.
    btnTurnOff->setAutoDefault(false);
    btnOK = button("btnOK", tr("OK"), {154, 110, 75, 25});
    btnOK->setDefault(true);
    btnCancel = button("btnCancel", tr("Cancel"), {235, 110, 75, 25});
    connect(btnOK, &QPushButton::clicked, this, &TSleepDialog::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTurnOff, &QPushButton::clicked, this, [this] {
        // Set before accept(), so the flag is in place when the dialog's exec() returns. choice_
        // keeps the proposed values on this path.
        turnOff_ = true;
        accept();
    });
    cmbMinutes->setFocus();
    FitCaptions(this); // a translation may need more room than the English text
}

void TSleepDialog::OkClick() {
    std::string error;
    const std::optional<SleepChoice> choice =
        ReadSleepChoice(cmbMinutes->currentText().toStdString(), txtFadeSeconds->text().toStdString(), error);
    if (!choice) {
        UserDialogs().MessageBox(this, QCoreApplication::translate("Alarms", error.c_str()), "Tunaria",
                                 TMsgIcon::Error, TMsgButtons::Ok);
        // The comparison uses the untranslated text that ReadSleepChoice gave; any other error
        // puts the focus in the fade box. The cast gives both branches a common pointer type.
        QWidget* wrong =
            error == InvalidSleepMinutesText ? static_cast<QWidget*>(cmbMinutes) : txtFadeSeconds;
        wrong->setFocus();
        return;
    }
    // Stored only once both boxes are accepted, so Choice() never holds half of a new entry.
    choice_ = *choice;
    accept();
}
