#pragma once
// What a code read from a carcass label means: badge, slaughter date and
// side. Plain functions, shared by the serial reader, the keyboard and the save.
#include <QDate>
#include <QString>

namespace korva::regras {

// A serial packet reduced to the characters that can make a label code:
// "0" to "9", "A" and "B" (upper case only), in order.
QString filtraCodigo(const QString &pacote);

// A code that does not start with a digit is a reader command.
bool ehComando(const QString &codigoFiltrado);

struct CodigoEtiqueta {
    QString cracha;     // badge code (the whole code with method "C")
    QString textoData;  // "dd/mm/yyyy" from positions 5-12, or the date box's text with method "C"
    QString banda;      // "A", "B" or "AB"
};

// Method "C": the code is the badge alone; otherwise badge (1-4), date (5-12)
// and side (13th character, "A" or "B", else "AB").
CodigoEtiqueta interpretaCodigo(const QString &codigo, bool metodoC, const QString &textoDataCaixa);

// The side of a typed or read code: its 13th character when "A" or "B".
QString bandaDoCodigo(const QString &codigoAparado);

// Eleven typed characters lost the badge's leading zero.
QString completaDigitado(const QString &campo);

// A key the badge field takes: "0" to "9", "A" and "B" in either case,
// backspace and the control characters copy, paste and cut.
bool teclaDoCracha(QChar tecla);

// "dd/mm/yyyy" to a date; invalid (31/02 ...) gives a null date.
QDate converteData(const QString &texto);

} // namespace korva::regras
