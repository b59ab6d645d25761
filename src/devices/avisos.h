#pragma once
class QObject;
class QWidget;

namespace korva::devices {

// The window a component lives in (its first widget ancestor), as the parent
// of the dialogs it shows.
QWidget *janelaDe(QObject *componente);

} // namespace korva::devices
