// The view of an edit field.  It shows the model's text and selection; every
// key, paste, click and input-method commit goes to the toolkit's edit-field
// input calls, so that the pane's filters judge what a person types.
#include "ControlViews.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

// The key-script behaviour of a field that takes roman text only.
constexpr OSType kRomanRequired = FourCC("rrmn");

// The character a special key stands for, or 0.
char SpecialKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
        return kBackspaceCharCode;
    case Qt::Key_Delete:
        return kDeleteCharCode;
    case Qt::Key_Left:
        return kLeftArrowCharCode;
    case Qt::Key_Right:
        return kRightArrowCharCode;
    case Qt::Key_Up:
    case Qt::Key_Home:
        return kUpArrowCharCode;
    case Qt::Key_Down:
    case Qt::Key_End:
        return kDownArrowCharCode;
    case Qt::Key_Return:
        return kReturnCharCode;
    case Qt::Key_Enter:
        return kEnterCharCode;
    default:
        return 0;
    }
}

// Puts the desktop clipboard's text on the toolkit's clipboard, which the
// field's paste reads.
void CopyClipboardToScrap()
{
    QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    ClearCurrentScrap();
    ScrapRef scrap = nullptr;
    if (GetCurrentScrap(&scrap) == noErr)
        PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(text.size()), text.constData());
}

// Puts the toolkit's clipboard text on the desktop's (after Copy or Cut).
void CopyScrapToClipboard()
{
    ScrapRef scrap = nullptr;
    Size size = 0;
    if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr ||
        size <= 0)
        return;
    QByteArray bytes(int(size), '\0');
    if (GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, bytes.data()) == noErr)
        QGuiApplication::clipboard()->setText(QString::fromUtf8(bytes.constData(), int(size)));
}

class EditFieldView : public QLineEdit, public ControlView {
public:
    EditFieldView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QLineEdit(parent), ControlView(mirror, control)
    {
        setAttribute(Qt::WA_InputMethodEnabled);
        setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange change) override
    {
        CFStringRef text = nullptr;
        GetControlData(control_, kControlEntireControl, kControlEditTextCFStringTag, sizeof text, &text, nullptr);
        QString shown = QStringFromCF(text);
        if (text != nullptr)
            CFRelease(text);
        ControlEditTextSelectionRec sel{0, 0};
        GetControlData(control_, kControlEntireControl, kControlEditTextSelectionTag, sizeof sel, &sel, nullptr);
        if (shown != this->text())
            setText(shown);
        // A field that requires the roman script asks the input method for
        // Latin text only.
        OSType keyScript = 0;
        GetControlData(control_, kControlEntireControl, kControlEditTextKeyScriptBehaviorTag, sizeof keyScript,
                       &keyScript, nullptr);
        Qt::InputMethodHints hints = keyScript == kRomanRequired ? Qt::ImhLatinOnly | Qt::ImhNoPredictiveText
                                                                 : Qt::ImhNone;
        if (inputMethodHints() != hints)
            setInputMethodHints(hints);
        int start = std::clamp<int>(sel.selStart, 0, shown.size());
        int end = std::clamp<int>(sel.selEnd, start, shown.size());
        if (start == end)
            setCursorPosition(start);
        else
            setSelection(start, end - start);
        if (change == kTKChangeFocus) {
            ControlRef focus = nullptr;
            GetKeyboardFocus(GetControlOwner(control_), &focus);
            if (focus == control_ && !hasFocus())
                setFocus(Qt::OtherFocusReason);
        }
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ControlRef c = control_;
        const Qt::KeyboardModifiers mods = event->modifiers();
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Escape) {
            event->ignore(); // focus moves and the window's keys are the dialog's
            return;
        }
        if (event->matches(QKeySequence::Paste))
            return paste(event->key() == Qt::Key_V);
        if (event->matches(QKeySequence::SelectAll))
            return edit(&TKUserSelectAll);
        if (event->matches(QKeySequence::Copy))
            return edit(&TKUserCopy);
        if (event->matches(QKeySequence::Cut))
            return edit(&TKUserCut);
        UInt32 modifiers = 0;
        if (mods & Qt::ShiftModifier)
            modifiers |= shiftKey;
        if (mods & Qt::AltModifier)
            modifiers |= optionKey;
        if (mods & Qt::ControlModifier)
            modifiers |= cmdKey;
        if (char special = SpecialKey(event->key())) {
            const char key[2] = {special, 0};
            input([c, key, modifiers] { return TKUserKey(c, key, modifiers); });
            return;
        }
        QString text = event->text();
        if (mods & Qt::ControlModifier) {
            QByteArray key = QKeySequence(event->key()).toString().toLower().toUtf8();
            if (key.size() == 1)
                input([c, key, modifiers] { return TKUserKey(c, key.constData(), modifiers); });
            return;
        }
        if (text.isEmpty() || !text.at(0).isPrint()) {
            event->ignore();
            return;
        }
        // Whatever the layout: ASCII as keystrokes, other characters (dead
        // keys, AltGr, compose, kana) as committed input-method text.
        // AltGr's modifier is no Option key for the pane.
        QByteArray bytes = text.toUtf8();
        UInt32 keyModifiers = modifiers & shiftKey;
        input([c, bytes, keyModifiers] { return TKUserKeyText(c, bytes.constData(), keyModifiers); });
    }
    // Cut, Copy, Paste and Select All through the toolkit, and then onto the
    // desktop clipboard.
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QPointer<EditFieldView> self(this);
        QMenu menu(this);
        bool selected = hasSelectedText();
        bool clip = !QGuiApplication::clipboard()->text().isEmpty();
        menu.addAction(MirrorText("Cu&t", "切り取り(&T)"), this, [this] { edit(&TKUserCut); })->setEnabled(selected);
        menu.addAction(MirrorText("&Copy", "コピー(&C)"), this, [this] { edit(&TKUserCopy); })->setEnabled(selected);
        menu.addAction(MirrorText("&Paste", "貼り付け(&P)"), this, [this] { paste(false); })->setEnabled(clip);
        menu.addSeparator();
        menu.addAction(MirrorText("Select &All", "すべてを選択(&A)"), this, [this] { edit(&TKUserSelectAll); })
            ->setEnabled(!text().isEmpty());
        menu.exec(event->globalPos());
        if (self)
            event->accept();
    }
    // The desktop clipboard's text onto the toolkit's, then the paste:
    // Ctrl-V is the keystroke the pane checks as Command-V; other paste keys
    // are the paste command.
    void paste(bool commandV)
    {
        ControlRef c = control_;
        CopyClipboardToScrap();
        if (commandV)
            input([c] { return TKUserKey(c, "v", cmdKey); });
        else
            input([c] { return TKUserPaste(c); });
    }
    // One of the toolkit's editing commands; what Copy and Cut leave on the
    // toolkit's clipboard goes onto the desktop's.
    void edit(OSStatus (*command)(ControlRef))
    {
        ControlRef c = control_;
        QPointer<EditFieldView> self(this);
        input([c, command] { return command(c); });
        if (command == &TKUserCopy || command == &TKUserCut)
            CopyScrapToClipboard();
        if (self)
            refresh(kTKChangeText);
    }
    // An input method's composition is the toolkit's inline input.  While
    // it composes, the field shows the composing text the way Qt shows it,
    // apart from the field's text (which stays the model's); the committed
    // text goes to the toolkit, whose rules decide what the field keeps.
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (event->commitString().isEmpty()) {
            QInputMethodEvent preedit(event->preeditString(), event->attributes());
            QLineEdit::inputMethodEvent(&preedit);
            return;
        }
        QInputMethodEvent done;
        QLineEdit::inputMethodEvent(&done); // the composing text goes
        // The text is UTF-8, so its script is Unicode whatever it holds: the
        // pane's rules then count and keep its characters whole.
        QByteArray text = event->commitString().toUtf8();
        bool japanese = false;
        for (QChar ch : event->commitString())
            japanese = japanese || ch.script() == QChar::Script_Hiragana || ch.script() == QChar::Script_Katakana ||
                       ch.script() == QChar::Script_Han;
        ControlRef c = control_;
        ScriptCode script = ScriptCode(smUnicodeScript);
        LangCode language = japanese ? LangCode(langJapanese) : LangCode(0);
        QPointer<EditFieldView> self(this);
        input([c, text, script, language] { return TKUserComposeText(c, text.constData(), script, language); });
        if (self)
            refresh(kTKChangeText);
        event->accept();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        ControlRef focus = nullptr;
        GetKeyboardFocus(GetControlOwner(control_), &focus);
        if (focus != control_) {
            ControlRef c = control_;
            input([c] { return TKUserFocus(c); });
        }
    }
    // A click or drag sets the selection in the model; the field then shows it.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        int start = hasSelectedText() ? selectionStart() : cursorPosition();
        int end = hasSelectedText() ? selectionEnd() : cursorPosition();
        ControlRef c = control_;
        QPointer<EditFieldView> self(this);
        input([c, start, end] { return TKUserSelectText(c, SInt16(start), SInt16(end)); });
        if (self)
            refresh(kTKChangeText);
    }
};

} // namespace

ControlView *CreateEditFieldView(ViewMirror &m, ControlRef c, QWidget *p) { return new EditFieldView(m, c, p); }
