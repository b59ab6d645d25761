/*
 * Turns what the operator types in the badge field into a badge and side, asks the employee table
 * whether a user may type badges by hand, and maps six-character field codes to the item they set
 * and that item's description.
 */
#include "regras/localizacaolado.h"

#include "db/query.h"
#include "regras/leituracodigo.h"
#include "session/globallibrary.h"

namespace korva::regras {

namespace {
const QString kPermiteDigitacaoManual = QStringLiteral(
    "SELECT /*PRG #7415*/ PERMITE_DIGIT_MANUAL_CRACHA FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
} // namespace

LadoDigitado ladoDigitado(const QString &campo, bool metodoC)
{
    if (metodoC)
        return {campo, QStringLiteral("AB"), {}};
    LadoDigitado lado;
    lado.cracha = campo.left(4);
    if (lado.cracha.isEmpty())
        return lado;
    lado.banda = bandaDoCodigo(campo);
    bool numero = false;
    const int n = lado.cracha.toInt(&numero);
    if (!numero)
        lado.erro = QStringLiteral("'%1' não é um valor inteiro válido").arg(lado.cracha);
    else
        lado.cracha = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    return lado;
}

bool permiteDigitacaoManual(db::Connection &conexao, const QString &usuario)
{
    db::Query q(conexao, kPermiteDigitacaoManual);
    q.bind(QStringLiteral("USUARIO"), usuario, db::FieldType::String);
    const QVariant v = q.scalar();
    // No employee row, or a null column, also denies hand typing.
    return !db::isNull(v) && v.toInt() == 1;
}

CodigoCampo codigoCampo(const QString &cracha)
{
    if (cracha.size() != 6)
        return {};
    const struct {
        QChar c;
        CodigoCampo::Item item;
        const char *tabela, *chave;
    } itens[] = {{u'1', CodigoCampo::Especie, "KORVA_PEC.ESPECIE_GADO", "ID_ESPECIE_GADO"},
                 {u'2', CodigoCampo::Tipificacao, "KORVA_PEC.TIPIFICACAO_GADO", "ID_TIPIFICACAO_GADO"},
                 {u'3', CodigoCampo::Qualidade, "KORVA_PEC.QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA"},
                 {u'4', CodigoCampo::TipificacaoCarcaca, "KORVA_PEC.TIPIFICACAO_CARCACA", "ID_TIPIFICACAO_CARCACA"}};
    const QChar item = cracha.at(0);
    // '9' asks for the save and needs no lookup; its key part is ignored.
    if (item == u'9')
        return {CodigoCampo::Grava, {}};
    // Characters 3-6 are the key, read as an integer: "100017" looks up DESCRICAO in ESPECIE_GADO
    // where ID_ESPECIE_GADO is 17.
    for (const auto &i : itens)
        if (item == i.c)
            return {i.item, Global_Library->BuscaCampo(QString::fromLatin1(i.tabela), QStringLiteral("DESCRICAO"),
                                                       QString::fromLatin1(i.chave), QString(), cracha.mid(2, 4).toInt())
                                .toString()};
    return {};
}

} // namespace korva::regras
