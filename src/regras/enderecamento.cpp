// The address checks of a save and their statements.
#include "regras/enderecamento.h"

#include "db/query.h"
#include "regras/valores.h"
#include "session/globallibrary.h"

#include <QLocale>

namespace korva::regras {

namespace {

// The newest block record of type 'B' for an address whose SITUACAO is 'B'; an unblocked address,
// or a blocked one with no such record, returns no row.
const QString kEnderecoBloqueado = QStringLiteral(
    "SELECT MB.DESCRICAO, H.OBSERVACAO MOTIVO_BLOQUEIO, H.DATA, H.TIPO\n"
    "  FROM KORVA_MAT.ENDERECO_ALMOXARIFADO E\n"
    "  JOIN korva_mat.historico_bloqueio_endereco H ON H.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO\n"
    "  JOIN korva_mat.motivo_bloqueio_endereco MB ON MB.ID_MOTIVO_BLOQUEIO_ENDERECO = H.ID_MOTIVO_BLOQUEIO_ENDERECO\n"
    " WHERE H.TIPO = 'B'\n"
    "   AND E.SITUACAO = 'B'\n"
    "   AND E.ID_ENDERECO_ALMOXARIFADO = :P_id_endereco_almoxarifado\n"
    " ORDER BY H.DATA DESC\n"
    " FETCH FIRST 1 ROWS ONLY");

// The LEFT JOIN with NVL turns a species without a product into SEQUENCIAL_PRODUTO 0, which
// mistura refuses; an unknown species returns no row.
const QString kProdutoEspecie = QStringLiteral(
    "SELECT NVL(PR.SEQUENCIAL_PRODUTO, 0) SEQUENCIAL_PRODUTO, EG.ID_ESPECIE_GADO || ' - ' || EG.DESCRICAO DESCRICAO_ESPECIE_GADO\n"
    "  FROM KORVA_PEC.ESPECIE_GADO EG\n"
    "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = EG.SEQUENCIAL_PRODUTO\n"
    " WHERE EG.ID_ESPECIE_GADO = :ID_ESPECIE_GADO");

// The refusal shape shared by most messages in this file; the two plain Recusa{text} cases in
// capacidade keep the defaults instead.
Recusa rotulo(const QString &texto) { return {texto, 12, false, true}; }

} // namespace

// Pieces already in an address. Weighed pieces count while their label is
// still in stock (mode other than 0); unweighed sides count in mode 0, two
// sides making one piece when the company classifies per side. Each count
// runs only in the mode that uses it (CASE, not DECODE, which would run
// every count), and stock is looked up from the recent labels, so the cost
// follows the address's current stock, not every side it ever held.
const QString sql::CapacidadeEndereco = QStringLiteral(
    "SELECT E.ID_CAMARA, E.DESCRICAO, E.BUSCA, E.ALOCADO, E.TIPO_ENDERECO, E.CODIGO_ALMOXARIFADO, E.NUMERO_POSICOES,\n"
    "       NVL(E.MODO_ARMAZENAGEM, 'C') MODO_ARMAZENAGEM, NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) PERMITE_MISTURAR_PRODUTOS,\n"
    "       X.QUANTIDADE_ENDERECADA, X.QTDE_ENDERECADA,\n"
    "       E.NUMERO_POSICOES - (X.QUANTIDADE_ENDERECADA + X.QTDE_ENDERECADA) NUMERO_POSICOES_DISPONIVEL\n"
    "  FROM KORVA_MAT.ENDERECO_ALMOXARIFADO E,\n"
    "       (SELECT CASE WHEN :MODO_CLASSIFICACAO_FINAL = 0 THEN 0 ELSE\n"
    "                 (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                   WHERE R.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO\n"
    "                     AND R.ID_CARCACA_PESAGEM IN (SELECT P.ID FROM KORVA.V_POSICAO_ETIQUETA P\n"
    "                                                   WHERE NVL(P.TIPO, 'G') = 'G'\n"
    "                                                     AND P.DATA_ABATE >= TRUNC(SYSDATE) - 30\n"
    "                                                     AND NVL(P.LIBERADO_SAIDA, 0) = 0)) END QUANTIDADE_ENDERECADA,\n"
    "               TRUNC((CASE WHEN :MODO_CLASSIFICACAO_FINAL = 0 THEN\n"
    "                        (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                          WHERE R.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO\n"
    "                            AND R.CLASSIFICADO = 1 AND R.ID_CARCACA_PESAGEM IS NULL) ELSE 0 END\n"
    "                    + CASE WHEN :UTILIZA_DESCLASSIFICACAO_BANDA = 1 AND :MODO_CLASSIFICACAO_FINAL = 0 THEN\n"
    "                        (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                          WHERE R.ID_ENDERECO_ALMOXARIFADO_B = :ID_ENDERECO\n"
    "                            AND R.CLASSIFICADO = 1 AND R.ID_CARCACA_PESAGEM IS NULL) ELSE 0 END)\n"
    "                     / DECODE(:UTILIZA_DESCLASSIFICACAO_BANDA, 1, 2, 1)) QTDE_ENDERECADA\n"
    "          FROM DUAL) X\n"
    " WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO\n"
    "   AND E.ATIVO = 1");

// Products already in an address that does not take mixed products, other
// than the product being addressed. Each side counts once (the union drops
// a side found by more than one branch).
const QString sql::ProdutosEndereco = QStringLiteral(
    "SELECT X.SEQUENCIAL_PRODUTO, X.CODIGO_PRODUTO, X.DESCRICAO, COUNT(1) QUANTIDADE_ENDERECADA,\n"
    "       X.SEQUENCIAL_PRODUTO_LEITURA\n"
    "  FROM (SELECT R.ID_REGISTRO_ABATE, 'A' LADO, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO,\n"
    "               NVL(EL.SEQUENCIAL_PRODUTO, 0) SEQUENCIAL_PRODUTO_LEITURA\n"
    "          FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "          JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO\n"
    "          JOIN KORVA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = R.ID_ESPECIE\n"
    "          JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = EG.SEQUENCIAL_PRODUTO\n"
    "          LEFT JOIN KORVA_PEC.ESPECIE_GADO EL ON EL.ID_ESPECIE_GADO = :ID_ESPECIE_GADO\n"
    "         WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO AND E.ATIVO = 1 AND NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) = 0\n"
    "           AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.CLASSIFICADO = 1 AND R.ID_CARCACA_PESAGEM IS NULL\n"
    "           AND :UTILIZA_DESCLASSIFICACAO_BANDA = 0\n"
    "        UNION\n"
    "        SELECT R.ID_REGISTRO_ABATE, 'A' LADO, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO,\n"
    "               NVL(EL.SEQUENCIAL_PRODUTO, 0) SEQUENCIAL_PRODUTO_LEITURA\n"
    "          FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "          JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO\n"
    "          JOIN KORVA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = R.ID_ESPECIE\n"
    "          JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = EG.SEQUENCIAL_PRODUTO\n"
    "          LEFT JOIN KORVA_PEC.ESPECIE_GADO EL ON EL.ID_ESPECIE_GADO = :ID_ESPECIE_GADO\n"
    "         WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO AND E.ATIVO = 1 AND NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) = 0\n"
    "           AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.CLASSIFICADO = 1 AND R.ID_CARCACA_PESAGEM IS NULL\n"
    "        UNION\n"
    "        SELECT R.ID_REGISTRO_ABATE, 'A' LADO, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO,\n"
    "               NVL(EL.SEQUENCIAL_PRODUTO, 0) SEQUENCIAL_PRODUTO_LEITURA\n"
    "          FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "          JOIN KORVA_PEC.CARCACA_PESAGEM CP ON CP.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM\n"
    "          JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = CP.ID_ENDERECO_ALMOXARIFADO\n"
    "          JOIN KORVA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO\n"
    "          JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = EG.SEQUENCIAL_PRODUTO\n"
    "          LEFT JOIN KORVA_PEC.ESPECIE_GADO EL ON EL.ID_ESPECIE_GADO = :ID_ESPECIE_GADO\n"
    "         WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO AND E.ATIVO = 1 AND NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) = 0\n"
    "           AND +R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.CLASSIFICADO = 1 AND NVL(CP.PESO1, 0) = 0\n"
    "           AND :UTILIZA_DESCLASSIFICACAO_BANDA = 1\n"
    "        UNION\n"
    "        SELECT R.ID_REGISTRO_ABATE, 'B' LADO, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO,\n"
    "               NVL(EL.SEQUENCIAL_PRODUTO, 0) SEQUENCIAL_PRODUTO_LEITURA\n"
    "          FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "          JOIN KORVA_PEC.CARCACA_PESAGEM CP ON CP.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM\n"
    "          JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = CP.ID_ENDERECO_ALMOXARIFADO\n"
    "          JOIN KORVA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO\n"
    "          JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = EG.SEQUENCIAL_PRODUTO\n"
    "          LEFT JOIN KORVA_PEC.ESPECIE_GADO EL ON EL.ID_ESPECIE_GADO = :ID_ESPECIE_GADO\n"
    "         WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO AND E.ATIVO = 1 AND NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) = 0\n"
    "           AND +R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.CLASSIFICADO_BANDA_B = 1 AND NVL(CP.PESO2, 0) = 0\n"
    "           AND :UTILIZA_DESCLASSIFICACAO_BANDA = 1) X\n"
    " WHERE X.SEQUENCIAL_PRODUTO <> X.SEQUENCIAL_PRODUTO_LEITURA\n"
    " GROUP BY X.SEQUENCIAL_PRODUTO, X.CODIGO_PRODUTO, X.DESCRICAO, X.SEQUENCIAL_PRODUTO_LEITURA\n"
    " ORDER BY X.SEQUENCIAL_PRODUTO");

Resposta Enderecamento::bloqueado(double idEndereco) const
{
    db::Query q(m_conexao, kEnderecoBloqueado);
    q.bind(QStringLiteral("P_id_endereco_almoxarifado"), idEndereco, db::FieldType::Float);
    q.open();
    // The TIPO test repeats the statement's filter; the message names the reason's DESCRICAO, not
    // the record's OBSERVACAO.
    if (!q.isEmpty() && q.text(QStringLiteral("TIPO")) == u"B")
        return rotulo(QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado \rpelo Motivo: \"")
                      + q.text(QStringLiteral("DESCRICAO")) + QStringLiteral("\" !"));
    return {};
}

// Checks run in a fixed order and the first failure wins: storage mode, single-address occupancy,
// single-address allocation, then free positions for a collective address; types other than "U"
// and "C" pass once the mode check passes.
Resposta Enderecamento::capacidade(double idEndereco) const
{
    db::Query q(m_conexao, sql::CapacidadeEndereco);
    q.bind(QStringLiteral("ID_ENDERECO"), idEndereco, db::FieldType::Float);
    // These two parameters pick which counts the statement runs; each is bound as Integer for the
    // CASE tests on 0 and 1.
    q.bind(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), m_parametros.desclassificacaoBanda(), db::FieldType::Integer);
    q.bind(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), m_parametros.modoClassificacao(), db::FieldType::Integer);
    q.open();
    // No row: the address id is unknown or its ATIVO is not 1.
    if (q.isEmpty())
        return Recusa{QStringLiteral("Operação não permitida! Endereço não localizado ou não disponível!")};
    const QString descricao = q.text(QStringLiteral("DESCRICAO"));
    const QString tipo = q.text(QStringLiteral("TIPO_ENDERECO"));
    // In any mode one of the two counts is 0, so the sum is whichever count that mode ran.
    const double enderecadas = numero(q.value(QStringLiteral("QUANTIDADE_ENDERECADA"))) + numero(q.value(QStringLiteral("QTDE_ENDERECADA")));
    // The statement's NVL makes an unset storage mode 'C', so only an explicit other mode is
    // refused.
    if (q.text(QStringLiteral("MODO_ARMAZENAGEM")) != u"C")
        return rotulo(QStringLiteral("Não é permitido endereçar Peças em Endereços configurados\r para Armazenar Pallets! Por favor, verifique!"));
    // A single address holds one piece: the first already there refuses the next.
    if (tipo == u"U" && enderecadas >= 1)
        return rotulo(QStringLiteral("Operação não permitida! O Endereço \"") + descricao
                      + QStringLiteral("\" é do tipo Único e já existe um Peças endereçado!"));
    // ALOCADO matters only for single addresses; a collective one ignores it.
    if (numero(q.value(QStringLiteral("ALOCADO"))) == 1 && tipo == u"U")
        return Recusa{QStringLiteral("Operação não permitida! Endereço já alocado!")};
    // Example: 10 positions, mode 0, per-side classification with 19 unweighed sides gives
    // TRUNC(19 / 2) = 9 and 1 free, so it passes; 20 sides give 10 and 0 free, and the message
    // reports 10 pieces. The qint64 cast drops any fraction before the test.
    if (tipo == u"C" && qint64(numero(q.value(QStringLiteral("NUMERO_POSICOES_DISPONIVEL")))) < 1)
        return rotulo(QStringLiteral("Operação não permitida! O Endereço \"") + descricao
                      + QStringLiteral("\" é do tipo Coletivo com Capacidade para ") + q.text(QStringLiteral("NUMERO_POSICOES"))
                      + QStringLiteral(" Peças, e já existem ") + QLocale().toString(enderecadas, 'f', 0)
                      + QStringLiteral(" Peças endereçadas!"));
    return {};
}

// Two steps: the species must have a product, then an address that forbids mixing must hold no
// other product.
Resposta Enderecamento::mistura(double idEndereco, double idEspecie) const
{
    {
        db::Query q(m_conexao, kProdutoEspecie);
        q.bind(QStringLiteral("ID_ESPECIE_GADO"), idEspecie, db::FieldType::Float);
        q.open();
        // An unknown species (no row) is not refused here and goes on to the product check.
        if (!q.isEmpty() && numero(q.value(QStringLiteral("SEQUENCIAL_PRODUTO"))) == 0)
            return rotulo(QStringLiteral("Produto não parametrizado na Espécie de Gado ") + q.text(QStringLiteral("DESCRICAO_ESPECIE_GADO"))
                          + QStringLiteral("\r! Por favor, verifique!"));
    }
    // The statement counts each (record, side) pair once per product, limited to this company's
    // sides, so in per-side mode one carcass can count twice.
    db::Query q(m_conexao, sql::ProdutosEndereco);
    q.bind(QStringLiteral("ID_ENDERECO"), idEndereco, db::FieldType::Float);
    q.bind(QStringLiteral("ID_ESPECIE_GADO"), idEspecie, db::FieldType::Float);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), m_empresa, db::FieldType::Integer);
    q.bind(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), m_parametros.desclassificacaoBanda(), db::FieldType::Integer);
    q.open();
    // No row when the address allows mixing, is inactive, or holds only the product being
    // addressed; a species with no product reads as 0, so every product found then counts as
    // different.
    if (q.isEmpty())
        return {};
    // Only the first row, the lowest SEQUENCIAL_PRODUTO, is reported with its count; any other
    // product present goes unnamed.
    q.first();
    return rotulo(QStringLiteral("Já existem ") + q.text(QStringLiteral("QUANTIDADE_ENDERECADA")) + QStringLiteral(" Peças do Produto ")
                  + q.text(QStringLiteral("CODIGO_PRODUTO")) + QStringLiteral(" - ") + q.text(QStringLiteral("DESCRICAO"))
                  + QStringLiteral("\r  endereçadas neste endereço, e não é permitido misturar Produtos! Por favor, verifique!"));
}

// Runs bloqueado, then capacidade when the parameters enable addressing, then mistura; the first
// refusal is returned.
Resposta Enderecamento::confere(const QVariant &idEndereco, const QString &especie) const
{
    // No address chosen: nothing to check.
    if (db::isNull(idEndereco))
        return {};
    // The id goes to each check as a double, the way every statement binds it as Float.
    const double id = idEndereco.toDouble();
    // The block check runs before the species test, so a blocked address is refused even when no
    // species is given.
    if (Resposta r = bloqueado(id))
        return r;
    if (especie.isEmpty())
        return {};
    // The species is resolved from its description among rows with ATIVO = 1; a null result skips
    // capacity and mixing altogether.
    const QVariant idEspecie = idDaDescricao(QStringLiteral("KORVA_PEC.ESPECIE_GADO"), QStringLiteral("ID_ESPECIE_GADO"), especie,
                                             QStringLiteral("ATIVO = 1"));
    if (db::isNull(idEspecie))
        return {};
    // capacidade runs only when usaEnderecamento is set; mistura runs either way.
    if (m_parametros.usaEnderecamento())
        if (Resposta r = capacidade(id))
            return r;
    return mistura(id, idEspecie.toDouble());
}

QVariant Enderecamento::idDoEndereco(const QString &descricao)
{
    // Resolves an address id from its description with no extra filter, unlike the species lookup
    // in confere.
    return idDaDescricao(QStringLiteral("KORVA_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), descricao);
}

} // namespace korva::regras
