/*
 * Decides which cuts each label printer gets and whether the company's label layout lets labels be
 * printed, reading only ParametrosAbate.
 */
#include "regras/etiquetas.h"

#include "db/types.h"

namespace korva::regras {

DistribuicaoEtiquetas distribuiEtiquetas(const ParametrosAbate &parametros, const QString &porta2)
{
    DistribuicaoEtiquetas d;
    d.simultanea = parametros.etiquetasSimultaneas() && !porta2.isEmpty();
    // With one printer, the first gets all three cuts and the second list stays empty, even if
    // per-printer cuts are set.
    if (!d.simultanea) {
        d.pecas[0] = QStringLiteral("1,2,3");
        return d;
    }
    // Builds one printer's list in the fixed order hindquarter, flank, forequarter. With only
    // IMPRIMIR_P1_TRASEIRO and IMPRIMIR_P1_DIANTEIRO above zero, P1 gets "1,3"; with none set, the
    // list is empty.
    auto pecas = [&parametros](const QString &prefixo) {
        QStringList p;
        if (parametros.imprimePeca(prefixo, QStringLiteral("TRASEIRO")))
            p << QStringLiteral("1");
        if (parametros.imprimePeca(prefixo, QStringLiteral("PONTA_AGULHA")))
            p << QStringLiteral("2");
        if (parametros.imprimePeca(prefixo, QStringLiteral("DIANTEIRO")))
            p << QStringLiteral("3");
        return p.join(u',');
    };
    d.pecas[0] = pecas(QStringLiteral("P1"));
    d.pecas[1] = pecas(QStringLiteral("P2"));
    return d;
}

QString semLayoutEtiqueta()
{
    return QStringLiteral("É necessário informar o layout e quantidade de etiquetas\r"
                          " a ser impressa no programa \"Parâmetros Compra de Gado\" !");
}

Resposta layoutEtiqueta(const ParametrosAbate &parametros)
{
    // A layout that is not set is refused before its active flag is looked at.
    if (db::isNull(parametros.layoutEtiqueta()))
        return Recusa{semLayoutEtiqueta(), 18, false, true};
    if (!parametros.layoutAtivo())
        return Recusa{QStringLiteral("O Layout (") + parametros.layoutEtiqueta().toString()
                          + QStringLiteral(") parametrizado nos Parâmetros de Compra Gado, encontra-se \"Inativo\"!"),
                      10, false, true};
    return {};
}

} // namespace korva::regras
