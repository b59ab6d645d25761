#pragma once
class QWidget;

namespace korva::platform {

// Brings a window to the foreground; true when it ended up there.
bool forcaPrimeiroPlano(QWidget *janela);

} // namespace korva::platform
