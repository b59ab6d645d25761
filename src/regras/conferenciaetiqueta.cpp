/*
 * Four stateless label checks, each returning a default Resposta to pass or a Recusa carrying the
 * operator's message; they share nothing, so the caller decides which run and in what order.
 */
#include "regras/conferenciaetiqueta.h"

#include "regras/leituracodigo.h"
#include "regras/valores.h"

namespace korva::regras {

Resposta bandaDaEmpresa(const ParametrosAbate &parametros, const QString &banda)
{
    const int porBanda = parametros.desclassificacaoBanda();
    // A desclassificacaoBanda of 1 refuses a whole-carcass "AB" label and 0 refuses any side
    // label; any other value accepts every banda.
    if (porBanda == 1 && banda == u"AB")
        return Recusa{QStringLiteral("É necessário que a ultima posição(13) do código de barras seja A ou B da banda! "), 12};
    if (porBanda == 0 && banda != u"AB")
        return Recusa{QStringLiteral("Código de Barras Inválido!")};
    return {};
}

Resposta dataValida(const QString &textoData)
{
    if (!converteData(textoData).isValid())
        return Recusa{QStringLiteral("Data inválida"), 18, false, true};
    return {};
}

Resposta dataDoAbate(const QString &textoData, const QDate &dataAbate)
{
    if (converteData(textoData) != dataAbate)
        return Recusa{QStringLiteral("Data Etiqueta Inválida :") + textoData, 0, true};
    return {};
}

Resposta classificacaoAutomaticaDoLado(const ParametrosAbate &parametros, const db::RowSet &registro, const QString &banda)
{
    if (parametros.classificacaoAutomatica() != 1)
        return {};
    // Only "B" reads the _B column; "A", "AB" or anything else reads the side A column, and a zero
    // there refuses.
    const bool ladoB = banda == u"B";
    if (numero(registro.value(ladoB ? QStringLiteral("ID_CLASSIFICACAO_AUTO_B") : QStringLiteral("ID_CLASSIFICACAO_AUTO"))) != 0)
        return {};
    return Recusa{ladoB ? QStringLiteral("Classificação automática da banda B não informada !")
                        : QStringLiteral("Classificação automática da banda A não informada !"),
                  15};
}

} // namespace korva::regras
