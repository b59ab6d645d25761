/*
 * Maps a Qt key code and modifiers to a Tecla action of the classification screen. F2, F12 and D
 * are decided first, by their modifiers. F3 to F11 come from a table that ignores modifiers, and
 * any other key gives Tecla::Nenhuma.
 */
#include "regras/teclas.h"

namespace korva::regras {

Tecla teclaDeFuncao(int tecla, Qt::KeyboardModifiers m)
{
    static const struct {
        int tecla;
        Tecla acao;
    } funcoes[] = {{Qt::Key_F3, Tecla::FocaCracha},  {Qt::Key_F4, Tecla::ImpressaoAutomatica},
                   {Qt::Key_F5, Tecla::Especie},     {Qt::Key_F6, Tecla::Tipificacao},
                   {Qt::Key_F7, Tecla::TipificacaoCarcaca}, {Qt::Key_F8, Tecla::Qualidade},
                   {Qt::Key_F9, Tecla::Grava},       {Qt::Key_F10, Tecla::Idade},
                   {Qt::Key_F11, Tecla::Endereco}};
    switch (tecla) {
    // F2 with Alt or Ctrl held gives no action; F2 with Shift alone is still the manual action.
    case Qt::Key_F2: return m & (Qt::AltModifier | Qt::ControlModifier) ? Tecla::Nenhuma : Tecla::Manual;
    case Qt::Key_F12: return m & Qt::AltModifier ? Tecla::ListaOcorrencia : Tecla::BandaOcorrencia;
    case Qt::Key_D:
        // Only Ctrl+Shift+D gives an action; D with any other modifiers returns Nenhuma at once,
        // without reaching the table.
        return (m & Qt::ControlModifier) && (m & Qt::ShiftModifier) ? Tecla::DataAbate : Tecla::Nenhuma;
    default: break;
    }
    for (const auto &f : funcoes)
        if (f.tecla == tecla)
            return f.acao;
    return Tecla::Nenhuma;
}

} // namespace korva::regras
