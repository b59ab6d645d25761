#pragma once
// Which command barcode does what. A command is "X" and a code; the screen
// runs it in two steps: the first on the text as read (a button, a check box,
// a drop-down list to show), the second on what the first left of it (the
// occurrences, the badge field, or a key to look up in the focused list).
#include <QString>

namespace korva::regras {

enum class ComandoLeitor {
    Nenhum,
    Sair,
    Configurar,
    UltimaEtiqueta,
    EtiquetaBranco,
    SegundaVia,
    Manual,
    ImpressaoAutomatica,
    Grava,
    Especie,
    Tipificacao,
    TipificacaoCarcaca,
    Qualidade,
    Idade,
    Endereco,
};

struct PrimeiroComando {
    ComandoLeitor comando = ComandoLeitor::Nenhum;
    // Characters cut from the front when the command opens its list: the
    // rest of the text is the key to select in it.
    int corte = 0;
};

// The first step, on the text as received (its "X" included).
PrimeiroComando primeiroComando(const QString &texto);

enum class ComandoFinal {
    Localiza,           // the value, in the focused drop-down list's key column
    AtivaExclusao,      // occurrences' delete mode on
    DesativaExclusao,   // occurrences' delete mode off
    BandaOcorrencia,    // the occurrence side: argumento
    AdicionaOcorrencia, // the occurrence code: argumento
    FocaCracha,         // the badge field (Localiza when it cannot take the focus)
};

struct SegundoComando {
    ComandoFinal comando = ComandoFinal::Localiza;
    QString argumento;
    // Upper case, without "X" and line breaks: what Localiza looks for.
    QString valor;
};

// The second step, on the text as the first left it.
SegundoComando segundoComando(const QString &texto);

// A command from a keyboard-type reader, collected key by key: "x" or "X"
// starts it (unless one starting with "X" is being collected), the keys
// after it are collected, and Enter ends it.
enum class TeclaComando {
    Livre,    // not a command's key: the screen handles it
    Coletada, // taken into the command
    Fim,      // Enter: the command in the buffer is complete
};
TeclaComando coletaComando(QString &buffer, QChar tecla);

} // namespace korva::regras
