#pragma once
// Small helpers for the device handlers that run straight from the event loop.
class QObject;
class QWidget;

namespace korva::devices {

// The window a component lives in (its first widget ancestor), for dialogs.
QWidget *janelaDe(QObject *componente);

// Inside a catch block: shows the exception being handled in the standard
// error box (the silent abort shows nothing). Never throws.
void mostrarExcecaoAtual(QObject *contexto) noexcept;

} // namespace korva::devices
