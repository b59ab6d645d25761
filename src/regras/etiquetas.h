#pragma once
// Which labels a save prints and where: the label layout must be set and
// active, a station that classifies before weighing may leave the labels to
// the traceability printing place, and with two printers each takes the cuts
// the company set for it.
#include "regras/parametrosabate.h"
#include "regras/recusa.h"

namespace korva::regras {

// The cuts ("1" hindquarter, "2" flank, "3" forequarter) of each printer.
struct DistribuicaoEtiquetas {
    bool simultanea = false; // both printers print at each save
    QString pecas[2];
};

// The second port empty means one printer, which prints every cut.
DistribuicaoEtiquetas distribuiEtiquetas(const ParametrosAbate &parametros, const QString &porta2);

// The message of a label without a layout.
QString semLayoutEtiqueta();

// A layout missing or inactive refuses the labels.
Resposta layoutEtiqueta(const ParametrosAbate &parametros);

// Classified before weighing and labelled where traceability prints: not here.
inline bool etiquetaNaGravacao(const ParametrosAbate &parametros)
{
    return !(parametros.modoClassificacao() == 0 && parametros.etiquetaNaRastreabilidade());
}

} // namespace korva::regras
