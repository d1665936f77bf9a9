// Room for captions in every language. The forms are laid out at fixed places for their English
// texts; a translation may be longer. When the form is first shown, each caption that does not fit
// widens to the width its text needs (with the captions of its column), what stands to its right moves
// along, and the parents (up to the window) that no longer hold their children grow. In English the
// forms stay as they are laid out.
#pragma once

class QWidget;

void FitCaptions(QWidget* form);
