#pragma once
// Locating a carcass side by its badge: what the typed badge field names,
// whether a user may type badges by hand, and what a six-character field
// code (method "C" labels) sets.
#include "db/connection.h"

#include <QString>

namespace korva::regras {

// The side a typed badge field names (the field as the operator left it,
// trimmed, its leading zero already put back).
struct LadoDigitado {
    QString cracha; // four digits; empty: nothing typed
    QString banda;  // "A", "B" or "AB"; empty: the side stays as it was
    QString erro;   // a badge that is not a number: the conversion's message
};
// Method "C": the field is the badge, side "AB". Otherwise the badge is the
// first four characters, a number written with four digits, and the side
// comes from the 13th character.
LadoDigitado ladoDigitado(const QString &campo, bool metodoC);

// The user may type badges by hand (PERMITE_DIGIT_MANUAL_CRACHA = 1).
bool permiteDigitacaoManual(db::Connection &conexao, const QString &usuario);

// A six-character field code: item (its first character) and key (3rd-6th).
struct CodigoCampo {
    enum Item { Nenhum, Especie, Tipificacao, Qualidade, TipificacaoCarcaca, Grava };
    Item item = Nenhum;
    QString descricao; // what the item's box shows (empty when the key is unknown)
};
CodigoCampo codigoCampo(const QString &cracha);

} // namespace korva::regras
