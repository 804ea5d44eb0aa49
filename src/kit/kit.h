// Process-wide face of the GUI kit: headless switch, look, fonts and the
// application-wide hot keys. Include the other kit headers for the parts.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>
#include <functional>

class QWidget;

namespace kit {

// Headless mode: no window is ever shown. Dialogs, boxes, file choosers and
// print jobs are driven by the installed kit::Script (kit/headless.h).
void setHeadless(bool on);
bool headless();

// Applies the program's look to the running QApplication: the focused edit
// field painted RGB(255,255,215), the dialog font, tooltips. Call once after
// the QApplication exists (the kit calls it itself on the first dialog).
void applyLook();

// The four fonts of every screen (defaults: Arial 12 bold, Arial 16 bold,
// Courier New 13, Arial 22 bold; sizes in pixels).
struct Fonts {
    QFont standard;  // dialogs: captions, buttons
    QFont title;     // dialog title lines, the main-window body
    QFont gets;      // edit fields and grid cells
    QFont big;       // document totals
};
Fonts& fonts();

// Hot keys that work in every window of the program (F11, F12): installed as
// an application event filter; in headless mode Dialog::key() reaches them.
void setAppHotKey(int qtKey, std::function<void()> action);
void clearAppHotKeys();
// Runs the action bound to `qtKey`; false when none is bound.
bool runAppHotKey(int qtKey);

// True while a modal window that `w`'s window did not open is open above it
// (Qt's own blocking stops the mouse and the keyboard there, not an
// accessibility action nor a close event sent to the window): the kit's
// dialogs and main window then neither close nor run their buttons, menu
// entries or field changes, so a routine waiting under the modal (a save
// showing its printout) finds its screen whole when the modal closes.
bool beneathModal(const QObject* w);

// Without a window manager nothing is active once a modal window closes and
// the keyboard reaches no window: the activation goes back to `parent`, the
// window it was shown over (message, wait and error boxes, file and printer
// choosers).
void giveActivationBack(QWidget* parent);

// A picture of resources/ by name ("bmpcliente", "ICO"), magenta pixels
// transparent; a null pixmap when there is none.
QPixmap resourcePicture(const QString& name);

// A caption as shown and matched: without its hot-key '&' and outer blanks.
QString plainCaption(const QString& caption);

// Keyboard mnemonics for one menu or dialog, as KDE's accelerator manager
// gives them: captions that carry a hot key ("&Gravar") keep it; every other
// caption gets an unused letter or digit, first letters of words first,
// marked with '&' in the returned text (the words themselves unchanged). A
// caption with no free letter is returned as it came.
QStringList withMnemonics(const QStringList& captions);
// The same, where a caption with no letter of its own ("...", "+") and a
// non-empty hint takes the first free letter of its hint (first letters of
// words first, then any free letter or digit) as a key of its own, not
// shown in the caption: `keys` gets, for every caption, the letter its
// Alt key is (null for none).
QStringList withMnemonics(const QStringList& captions, const QStringList& hints, QList<QChar>& keys);
// The letter a caption's '&' marks (upper case), or a null QChar.
QChar mnemonicOf(const QString& caption);

// The name shown as the kit's own in captions ("Corvane Kit").
QString kitName();
QString kitVersion();

}  // namespace kit
