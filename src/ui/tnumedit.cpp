/*
 * A number edit box that keeps its text in a plain editing form while focused and paints a
 * formatted copy otherwise. Value parses the current text each time it is asked, so SetDecimals,
 * the focus handlers and painting all read through it. SetValue and the focus handlers write the
 * text back with textoEdicao. Typed characters go from keyPressEvent to digita, which applies the
 * sign, separator and decimal rules and reports refusals through recusa. Leaving the box with an
 * out-of-range value calls OnOutOfRange and takes the focus back.
 */
#include "ui/tnumedit.h"

#include "platform/qtcompat.h"
#include "ui/protegido.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace korva::ui {

static QChar separadorDecimal() { return compat::separadorDecimal(QLocale()); }

static bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    SetValue(0);
}

void TNumEdit::SetAlignment(Qt::Alignment a)
{
    m_alignment = a & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    update();
}

void TNumEdit::SetDecimals(int d)
{
    // The value is read before the count changes, so the text is rewritten with the new number of
    // decimals; a negative count becomes 0.
    const double v = Value();
    m_decimals = qMax(0, d);
    SetValue(v);
}

void TNumEdit::SetShowSeparator(bool s)
{
    m_showSeparator = s;
    update();
}

double TNumEdit::Value() const
{
    const QString t = text();
    const QChar sep = separadorDecimal();
    QString numero;
    bool temSeparador = false;
    // With ',' as the separator, "-1.234,56" keeps the digits "123456" and turns the comma into a
    // point, giving "1234.56"; the leading "-" then makes it -1234.56. A second separator is
    // skipped, so "1,2,3" reads as 1.23.
    for (QChar c : t) {
        if (ehDigito(c)) {
            numero += c;
        } else if (c == sep && !temSeparador) {
            numero += u'.';
            temSeparador = true;
        }
    }
    if (numero.isEmpty() || numero == u".")
        return 0;
    const double v = numero.toDouble(); // C locale: the separator is now a point
    return t.startsWith(u'-') ? -v : v;
}

QString TNumEdit::textoEdicao(double v) const
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', m_decimals);
}

void TNumEdit::SetValue(double v)
{
    setText(textoEdicao(v));
    update();
}

QString TNumEdit::textoExibido() const
{
    QLocale l;
    l.setNumberOptions(m_showSeparator ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    return l.toString(Value(), 'f', m_decimals);
}

bool TNumEdit::foraDaFaixa() const
{
    // Both limits at zero mean no range; otherwise both ends are inclusive, so a range of exactly
    // 0 to 0 cannot be set.
    if (m_min == 0 && m_max == 0)
        return false;
    const double v = Value();
    return v < m_min || v > m_max;
}

void TNumEdit::recusa()
{
    QApplication::beep();
    emit teclaRecusada();
}

// The typing rules, for one character. Returns false when it is refused.
bool TNumEdit::digita(QChar c)
{
    const QChar sep = separadorDecimal();
    // Both '.' and ',' type the locale's separator; QChar(8) is Backspace, as keyPressEvent builds
    // it.
    if (c == u',' || c == u'.')
        c = sep;
    const bool apaga = c == QChar(8);
    if (!ehDigito(c) && c != u'-' && c != sep && !apaga)
        return false;

    QString t = text();
    int pos = cursorPosition();
    const bool selecao = hasSelectedText();

    // The sign stays first: nothing but "-" goes in front of it.
    if (t.startsWith(u'-') && pos == 0 && !selecao && c != u'-')
        return false;

    // The minus toggles the sign wherever the caret is and moves the caret along with the text;
    // with the whole text selected, the text becomes just "-".
    if (c == u'-') {
        if (selecao && selectedText() == t) {
            setText(QStringLiteral("-"));
        } else if (t.startsWith(u'-')) {
            setText(t.mid(1));
            setCursorPosition(qMax(0, pos - 1));
        } else {
            setText(u'-' + t);
            setCursorPosition(pos + 1);
        }
        return true;
    }

    if (c == sep) {
        if (m_decimals == 0)
            return false;
        if (selecao)
            del(); // typing replaces the selection
        t = text();
        pos = cursorPosition();
        const int existente = t.indexOf(sep);
        if (existente >= 0) {
            setCursorPosition(existente + 1);
            return true;
        }
        // What follows the caret is cut to m_decimals characters: "123456" with the caret at 2 and
        // 2 decimals becomes "12,34".
        setText(t.left(pos) + sep + t.mid(pos, m_decimals));
        setCursorPosition(pos + 1);
        return true;
    }

    if (!apaga && !selecao) {
        const int p = t.indexOf(sep);
        // With 2 decimals, typing 7 into "1,25" with the caret right after the comma drops the 5
        // and gives "1,72"; with the caret at the end, the digit is refused.
        if (p >= 0 && pos > p && t.size() - p - 1 >= m_decimals) {
            // The decimals are complete: at the end nothing more fits, in the
            // middle the new digit pushes the last one out.
            if (pos >= t.size())
                return false;
            t.chop(1);
            setText(t);
            setCursorPosition(pos);
        }
    }
    if (apaga)
        backspace();
    else
        insert(QString(c));
    return true;
}

void TNumEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const int k = e->key();
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        // Other control letters (select all, undo ...) are not accepted.
        if (k >= Qt::Key_A && k <= Qt::Key_Z) {
            recusa();
            e->accept();
        } else {
            QLineEdit::keyPressEvent(e);
        }
        return;
    }
    QChar c;
    if (k == Qt::Key_Backspace)
        c = QChar(8);
    else if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Escape && k != Qt::Key_Tab
             && k != Qt::Key_Backtab && !e->text().isEmpty() && e->text().at(0).isPrint())
        c = e->text().at(0);
    if (c.isNull()) {
        // Navigation, Delete, Enter, Escape, function keys: not typing.
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The key is accepted even when it is refused, so it does not propagate to the parent.
    if (!digita(c))
        recusa();
    e->accept();
}

void TNumEdit::focusInEvent(QFocusEvent *e)
{
    // The text is rebuilt from its own value, so it has exactly m_decimals decimals and no group
    // separators.
    setText(textoEdicao(Value()));
    QLineEdit::focusInEvent(e);
    // A mouse click places the caret after the focus arrives: select later.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
    update();
}

void TNumEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    const Qt::FocusReason r = e->reason();
    // Switching windows or opening a menu is not leaving the control.
    if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && foraDaFaixa()) {
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() || !isEnabled())
                return;
            protegido(window(), [this] {
                if (OnOutOfRange)
                    OnOutOfRange(*this);
                else
                    QApplication::beep();
            });
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
    } else if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
        // A value in range leaves a normalised text, e.g. "5" becomes "5,00" with 2 decimals.
        setText(textoEdicao(Value()));
    }
    update();
}

void TNumEdit::paintEvent(QPaintEvent *e)
{
    // Unfocused, the style draws the frame, and textoExibido is drawn inside the contents rect,
    // inset by the text margins and 2 pixels on each side, in grey when disabled.
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame op;
    initStyleOption(&op);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &op, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &op, this);
    r = r.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    p.setPen(isEnabled() ? palette().color(QPalette::Text) : QColor(Qt::gray));
    p.setFont(font());
    p.drawText(r, int(m_alignment | Qt::AlignVCenter), textoExibido());
}

} // namespace korva::ui
