#pragma once
// What a rule answers: nothing when it accepts, else the refusal the
// operator reads and how the screen shows it.
#include <QString>
#include <optional>

namespace korva::regras {

struct Recusa {
    QString texto;
    int fonte = 0;           // font size; 0 is the dialog's own
    bool autoFechar = false; // the dialog closes by itself
    bool rotulo = false;     // the dialog's large label instead of its short notice
};

using Resposta = std::optional<Recusa>;

} // namespace korva::regras
