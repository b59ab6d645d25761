#pragma once
// Which function key does what on the classification screen. The screen
// runs the action; an action it cannot run now leaves the key to the field.
#include <Qt>

namespace korva::regras {

enum class Tecla {
    Nenhuma,
    Manual,              // F2 (without Alt or Ctrl)
    FocaCracha,          // F3
    ImpressaoAutomatica, // F4
    Especie,             // F5
    Tipificacao,         // F6
    TipificacaoCarcaca,  // F7
    Qualidade,           // F8
    Grava,               // F9
    Idade,               // F10
    Endereco,            // F11
    BandaOcorrencia,     // F12
    ListaOcorrencia,     // Alt+F12
    DataAbate,           // Ctrl+Shift+D
};

Tecla teclaDeFuncao(int tecla, Qt::KeyboardModifiers modificadores);

} // namespace korva::regras
