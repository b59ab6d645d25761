#pragma once
class QWidget;

namespace korva::ui {

// Brings a window to the foreground; true when it ended up there. One of the
// shared routines, kept beside the widgets so the session links none.
bool ForcaJanelaPrimeiroPlano(QWidget *janela);

} // namespace korva::ui
