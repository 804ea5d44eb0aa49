// Dialogs built in code from a compact description, run modal for real or
// driven by a kit::Script in headless mode. Screen code only describes the
// fields and binds actions; it never knows whether a display exists.
//
//   kit::Dialog d("fDados_CLI", "Inclusão de Clientes");
//   d.page("Dados Cadastrais");
//   d.field("CLI_Codigo", "Código", kit::FieldKind::Text).picture("999999").width(6)
//       .valid([](kit::Dialog& d) { return checkCode(d); });
//   d.field("CLI_Nome", "Nome/Razão Social").width(50).picture("@!");
//   d.button("Gravar", "&Gravar").picture("bmpgravar").hotKey(Qt::Key_F2)
//       .action([](kit::Dialog& d) { GRAVA_CLI(d); });
//   d.button("Fechar", "&Fechar").cancel().action([](kit::Dialog& d) { d.close(); });
//   d.exec();
#pragma once

#include <QDate>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace engine {
class Table;
}

namespace kit {

class Dialog;
class Browse;

using DialogFn = std::function<void(Dialog&)>;
// A valid-check: run when the user leaves the field (or presses a button
// that is not a cancel button while in it). False keeps the focus there.
using ValidFn = std::function<bool(Dialog&)>;

enum class FieldKind {
    Text,      // one line; value QString (padded to width when a width is set)
    Number,    // value double, shown with the picture
    Date,      // value QDate (null = empty), typed dd/mm/yyyy
    Password,  // one line, echo hidden; value QString
    Memo,      // several lines; value QString without trailing blanks; with a
               // width, longer text is refused in words (kept as typed, not saved)
    Combo,     // list of items; value QString (the chosen item's text)
    Check,     // check box; value bool
    Radio,     // radio group; value int, 1-based option number
    ReadOnly,  // one line shown, not editable; value QString
    Label,     // a text line without an edit; value = its text
    Spin       // whole number with range; value double
};

// Fluent description of one field. References stay valid for the life of
// the dialog.
class Field {
public:
    Field& picture(const QString& pic);      // xBase picture for display and input
    Field& width(int chars);                 // characters (text is padded/cut to it)
    Field& items(const QStringList& items);  // combo items / radio options
    Field& range(double min, double max);    // spin limits
    Field& value(const QVariant& v);         // initial value
    Field& valid(ValidFn fn);                // check on leaving the field
    Field& onChange(DialogFn fn);            // after every change of value (combo, check, radio: on pick)
    Field& hotKey(int qtKey, DialogFn fn);   // F4/F5/F7... while the focus is in this field
    Field& sideButton(const QString& id, const QString& caption,
                      DialogFn fn);  // small button right of the field
    Field& enabled(bool on);
    Field& visible(bool on);
    Field& readOnly(bool on = true);
    Field& font(const QFont& f);
    Field& sameRow();     // placed right of the previous field instead of below
    Field& lines(int n);  // memo height in text lines
    // A date the row needs: leaving the field empty is refused, as an
    // impossible date always is.
    Field& required(bool on = true);
    // Tooltip of the field; with a title it shows as a balloon headed by it.
    Field& tooltip(const QString& text, const QString& title = QString());
    // What a screen reader calls a field shown without a caption (the name
    // beside a code: "Nome do Cliente"); else it takes its row's caption.
    Field& name(const QString& text);

    struct Impl;
    explicit Field(Impl* d) : d(d) {}

private:
    Impl* d;
};

class Button {
public:
    Button& picture(const QString& resourceName);  // picture from resources ("bmpgravar")
    Button& hotKey(int qtKey);                     // also pressed by this key anywhere in the dialog
    Button& action(DialogFn fn);
    Button& enabled(bool on);
    Button& visible(bool on);
    Button& cancel(bool on = true);  // leaves without running the focused field's check
    Button& tooltip(const QString& text);
    Button& isDefault(bool on = true);  // pressed by Enter when no field takes it
    // Shown among the fields instead of in the bottom row: on a row of its
    // own where it is described (called straight after Dialog::button), in
    // the group open then; pressed, checked and enabled as any other button.
    Button& amongFields();

    struct Impl;
    explicit Button(Impl* d) : d(d) {}

private:
    Impl* d;
};

class Dialog {
public:
    // `name` is the resource name ("fDados_CLI"): the QDialog's object name
    // and the name a kit::Script handler is registered under.
    Dialog(const QString& name, const QString& title);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Description ---------------------------------------------------------
    // A title line in the title font at the top of the dialog (optional).
    Dialog& heading(const QString& text);
    // Starts a folder tab: later fields, grids and groups go on it. Leaving
    // the last field of a tab moves on to the first field of the next tab.
    Dialog& page(const QString& caption);
    // Starts a framed group (e.g. "Busca Rápida") on the current page; an
    // empty caption ends the group.
    Dialog& group(const QString& caption);
    // Starts a framed group to the right of the group just before it (two
    // columns, each under its own heading).
    Dialog& groupBeside(const QString& caption);
    Field& field(const QString& id, const QString& caption, FieldKind kind = FieldKind::Text);
    // Bottom-row buttons, in order of creation (unless placed among the
    // fields, Button::amongFields). Pressed by id or caption.
    Button& button(const QString& id, const QString& caption);
    // A grid over a work area, on the current page (see kit/browse.h).
    Browse& grid(const QString& id, engine::Table& table);
    // Dialog-wide hot keys (F2..F9), handled wherever the focus is, after the
    // focused field's own hot keys.
    Dialog& hotKey(int qtKey, DialogFn fn);
    // Runs once when the dialog is shown, before the script handler (focus,
    // hiding buttons by mode...).
    Dialog& onInit(DialogFn fn);
    // Initial size in pixels (optional; otherwise from the layout).
    Dialog& size(int width, int height);

    // Running -------------------------------------------------------------
    // Shows the dialog modal and returns the result given to close()
    // (0 when closed by Escape or the close box).
    int exec();
    void close(int result = 0);
    bool isOpen() const;

    QVariant value(const QString& id) const;
    QString text(const QString& id) const;  // value as text (numbers/dates as shown)
    double num(const QString& id) const;
    QDate date(const QString& id) const;
    bool checked(const QString& id) const;
    int option(const QString& id) const;                  // radio: 1-based
    void setValue(const QString& id, const QVariant& v);  // runs onChange, not valid
    void setItems(const QString& id, const QStringList& items);
    // A new width in characters for a text field (its value is padded or
    // cut to it, and typing stops there); 0 lifts the limit.
    void setWidth(const QString& id, int chars);
    // A new picture for a field (a value shown as an amount or a percentage).
    void setPicture(const QString& id, const QString& picture);
    void setCaption(const QString& id, const QString& caption);  // field label or button caption
    QString caption(const QString& id) const;
    // Tooltips of fields, buttons, side buttons and grids, and of one option
    // (1-based) of a radio group; a title shows as the balloon's heading.
    void setToolTip(const QString& id, const QString& text, const QString& title = QString());
    void setOptionToolTip(const QString& id, int option, const QString& text,
                          const QString& title = QString());
    QString toolTip(const QString& id, int option = 0) const;  // the text as given
    void setEnabled(const QString& id, bool on);               // fields, buttons, grids, side buttons
    bool isEnabled(const QString& id) const;
    void setVisible(const QString& id, bool on);
    bool isVisible(const QString& id) const;
    void setReadOnly(const QString& id, bool on);
    QString title() const;
    const QString& name() const;
    bool has(const QString& id) const;
    // The fields and the buttons placed among them, in the order they were
    // described, and the caption of the group one stands in (empty outside
    // any group, and for a bottom-row button): what the form shows.
    QStringList shownIds() const;
    QString groupOf(const QString& id) const;

    // Focus: moving it runs the valid-check of the field being left; when
    // that fails the focus stays and setFocus returns false. setFocusNow
    // moves without running checks (what a check itself uses to send the
    // user back to a field).
    bool setFocus(const QString& id);
    void setFocusNow(const QString& id);
    // The field's whole text is selected whenever it gets the focus, so
    // typing replaces it (real screen only; nothing happens headless).
    void selectOnEntry(const QString& id);
    // Runs `fn` once the current event is over, while the dialog is open
    // (real screen only; headless the kit's own steps are already done). It
    // does not run if the user has typed or clicked in a field by then: a
    // move of the focus would take their next letters elsewhere.
    void afterEvent(std::function<void()> fn);
    // No move of the dialog's own is waiting to run: the focus put back a
    // moment after a box over it closed (focus moves are ignored until
    // then), a selection made again once the focus settled, an afterEvent
    // step, the window's width. What a driver of the real screen waits for
    // before its next step; always true headless.
    bool settled() const;
    QString focused() const;
    // The button (id) whose press is running the focused field's check;
    // empty when the check runs because the focus moves. A check whose
    // button repeats it in its own words lets the button speak.
    QString pressing() const;
    int currentPage() const;  // 0-based tab index
    void setPage(int index);

    Browse& browse(const QString& id);  // the grid added under `id`
    void refresh();                     // repaints fields and re-reads grids

    // What the user does (the same code paths in both modes) -------------
    // Puts the focus on the field (running the left field's check) and
    // types `v` into it. False when the focus could not move there.
    bool enter(const QString& id, const QVariant& v);
    // Clicks a button by id or caption ('&' ignored): runs the focused
    // field's check first unless the button is a cancel button; does nothing
    // when the check fails or the button is disabled or hidden. True when
    // the button's action ran.
    bool press(const QString& idOrCaption);
    // A key in the focused field: field hot keys, then dialog hot keys,
    // button hot keys, then the application's (F11/F12); Enter and Tab move
    // to the next field (running checks), Escape closes. False when nothing
    // took the key.
    bool key(int qtKey);
    // Leaves the focused field as Tab would (check, then next field).
    bool next();

    // What a field's check keeps for the save about the value it accepted
    // (the record a code field found): held per field id, never shown. An
    // invalid value drops it; none kept reads invalid.
    void setData(const QString& id, const QVariant& v);
    QVariant data(const QString& id) const;

    QWidget* widget() const;  // the QDialog; null in headless mode
    QWidget* fieldWidget(const QString& id) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// No dialog has a move of its own waiting to run (Dialog::settled of all).
bool settled();
// Test hook: every deferred move of the dialogs waits `ms` longer, as on a
// loaded machine (0: as built).
void stretchDeferredMoves(int ms);

}  // namespace kit
