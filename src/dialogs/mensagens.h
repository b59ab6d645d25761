#pragma once
// The layouts of TF_Mensagem7 that the screens use. Each goes through the
// operator-interface test hook when it is active.
#include <QString>

class QWidget;

namespace korva::dialogs {

// A short notice in the big red text; fonte 0 keeps the dialog's size.
// With autoFechar the notice clicks its own OK after 2800 ms.
void mostraAviso(QWidget *pai, const QString &texto, int fonte = 0, bool autoFechar = false);

// The large label under a hidden Panel1, with the given font size; with
// autoFechar it clicks its own OK after 2800 ms.
void exibeMensagem(QWidget *pai, const QString &texto, int fonte, bool autoFechar = false);

// A long question with OK and Cancel; true when the operator confirmed.
bool perguntaMensagem(QWidget *pai, const QString &texto);

// The printer port choice; the port of the list when confirmed ("PRN" by default).
QString escolhePortaImpressora(QWidget *pai);

} // namespace korva::dialogs
