#pragma once

class QLabel;

namespace corvane {

// Makes a label that shows messages (a failure, a field's error) reach a screen reader as a
// notification does: its accessible name is the text it shows, and it is reported as showing each
// time it appears.
void speakWhenShown(QLabel* label);

// Reports a label made by speakWhenShown as showing again, for a new text while it stays on screen.
void speakAgain(QLabel* label);

} // namespace corvane
