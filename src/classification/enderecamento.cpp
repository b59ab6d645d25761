// Storage addressing: the address checks of the save and the chamber
// destination check that runs after the record has been posted.
#include "classification/consultas.h"
#include "classification/tf_classificacaofinal.h"
#include "classification/tf_classificacaofinalmotivo.h"

#include "db/erros.h"
#include "dialogs/mensagens.h"
#include "session/globallibrary.h"

#include <QComboBox>
#include <QLocale>

namespace korva::classificacao {

namespace {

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

namespace {

const QString kProdutoEspecie = QStringLiteral(
    "SELECT NVL(PR.SEQUENCIAL_PRODUTO, 0) SEQUENCIAL_PRODUTO, EG.ID_ESPECIE_GADO || ' - ' || EG.DESCRICAO DESCRICAO_ESPECIE_GADO\n"
    "  FROM KORVA_PEC.ESPECIE_GADO EG\n"
    "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = EG.SEQUENCIAL_PRODUTO\n"
    " WHERE EG.ID_ESPECIE_GADO = :ID_ESPECIE_GADO");

const QString kValidaCamaraLiberada = QStringLiteral(
    "SELECT E.ID_CAMARA\n"
    "  FROM KORVA_MAT.ENDERECO_ALMOXARIFADO E\n"
    "  JOIN KORVA_PEC.HISTORICO_ABERTURA_CAMARA H ON H.ID_CAMARA = E.ID_CAMARA\n"
    " WHERE E.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado\n"
    "   AND H.LIBERADA = 0\n"
    "   AND H.DATA_ABATE = (SELECT MAX(H2.DATA_ABATE) FROM KORVA_PEC.HISTORICO_ABERTURA_CAMARA H2\n"
    "                        WHERE H2.ID_CAMARA = E.ID_CAMARA AND H2.DATA_ABATE <> :data_abate)");

// The destination of highest priority number among the other sides already
// in the address, and how many sides with a destination the address holds.
const QString kBuscaMenorPrioridadeCamara = QStringLiteral(
    "SELECT D.PRIORIDADE, D.SIGLA, D.DESCRICAO,\n"
    "       (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "         WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado\n"
    "           AND R.PROCEDENCIA_CLASSFINAL IS NOT NULL)\n"
    "     + (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "         WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO_B = :id_endereco_almoxarifado\n"
    "           AND R.PROCEDENCIA_CLASSFINAL_B IS NOT NULL) QTDE_REGISTRO_CAMARA\n"
    "  FROM KORVA_PEC.DESTINO_ABATE D\n"
    " WHERE D.ATIVO = 1\n"
    "   AND D.TIPO_DESTINO = 'P'\n"
    "   AND D.PRIORIDADE = (SELECT MIN(D2.PRIORIDADE)\n"
    "                         FROM KORVA_PEC.DESTINO_ABATE D2\n"
    "                         JOIN (SELECT R.PROCEDENCIA_CLASSFINAL DESTINO FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                                WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado\n"
    "                                  AND R.ID_REGISTRO_ABATE <> :id_registro_abate\n"
    "                               UNION ALL\n"
    "                               SELECT R.PROCEDENCIA_CLASSFINAL_B DESTINO FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                                WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO_B = :id_endereco_almoxarifado\n"
    "                                  AND R.ID_REGISTRO_ABATE <> :id_registro_abate) X\n"
    "                           ON X.DESTINO = D2.ID_DESTINO_ABATE)\n"
    " ORDER BY D.ID_DESTINO_ABATE");

const QString kProcedenciaRebaixada = QStringLiteral(
    "SELECT D.DESCRICAO, D.PRIORIDADE, D.SIGLA\n"
    "  FROM KORVA_PEC.DESTINO_ABATE D\n"
    " WHERE D.ID_DESTINO_ABATE = (SELECT korva_pec.pkg_historico_anomalia.procedencia_rebaixada_camara(E.ID_CAMARA, :data_abate, :banda)\n"
    "                               FROM KORVA_MAT.ENDERECO_ALMOXARIFADO E\n"
    "                              WHERE E.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado)");

// The destination a side takes when it becomes classified (what the
// database writes into PROCEDENCIA_CLASSFINAL/_B): its own final destination,
// else the lot's.
const QString kDestinoClassificacao = QStringLiteral(
    "SELECT DECODE(:banda, 'B', NVL(R.PROCEDENCIA_FINAL_B, NVL(R.PROCEDENCIA_FINAL, L.ID_DESTINO_ABATE)),\n"
    "                      NVL(R.PROCEDENCIA_FINAL, L.ID_DESTINO_ABATE)) ID_DESTINO_ABATE\n"
    "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
    " WHERE R.ID_REGISTRO_ABATE = :id_registro_abate");

const QString kDestinoOrigem = QStringLiteral(
    "SELECT D.PRIORIDADE, D.SIGLA, D.DESCRICAO FROM KORVA_PEC.DESTINO_ABATE D WHERE D.ID_DESTINO_ABATE = :id_destino_abate");

double numero(const QVariant &v) { return db::isNull(v) ? 0.0 : v.toDouble(); }

QString primeiroTexto(db::Query &q, const QString &campo) { return q.isEmpty() ? QString() : q.text(campo); }
double primeiroNumero(db::Query &q, const QString &campo) { return q.isEmpty() ? 0.0 : numero(q.value(campo)); }

} // namespace

bool TF_ClassificacaoFinal::F_ValidaEnderecamentoBloqueado(double P_id_endereco_almoxarifado)
{
    db::Query q(Global_Library->DBXConnection, kEnderecoBloqueado);
    q.bind(QStringLiteral("P_id_endereco_almoxarifado"), P_id_endereco_almoxarifado, db::FieldType::Float);
    q.open();
    if (!q.isEmpty() && q.text(QStringLiteral("TIPO")) == u"B") {
        ExibeMensagem(QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado \rpelo Motivo: \"")
                          + q.text(QStringLiteral("DESCRICAO")) + QStringLiteral("\" !"),
                      12);
        return false;
    }
    return true;
}

bool TF_ClassificacaoFinal::ValidaCapacidadeEndereco(double idEndereco)
{
    db::Query q(Global_Library->DBXConnection, sql::CapacidadeEndereco);
    q.bind(QStringLiteral("ID_ENDERECO"), idEndereco, db::FieldType::Float);
    q.bind(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), Q_Parametros.inteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")),
           db::FieldType::Integer);
    q.bind(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), Q_Parametros.inteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL")),
           db::FieldType::Integer);
    q.open();
    if (q.isEmpty()) {
        Mensagem(QStringLiteral("Operação não permitida! Endereço não localizado ou não disponível!"));
        return false;
    }
    const QString descricao = q.text(QStringLiteral("DESCRICAO"));
    const QString tipo = q.text(QStringLiteral("TIPO_ENDERECO"));
    const double enderecadas = numero(q.value(QStringLiteral("QUANTIDADE_ENDERECADA"))) + numero(q.value(QStringLiteral("QTDE_ENDERECADA")));
    if (q.text(QStringLiteral("MODO_ARMAZENAGEM")) != u"C") {
        ExibeMensagem(QStringLiteral("Não é permitido endereçar Peças em Endereços configurados\r para Armazenar Pallets! Por favor, verifique!"), 12);
        return false;
    }
    if (tipo == u"U" && enderecadas >= 1) {
        ExibeMensagem(QStringLiteral("Operação não permitida! O Endereço \"") + descricao
                          + QStringLiteral("\" é do tipo Único e já existe um Peças endereçado!"),
                      12);
        return false;
    }
    if (numero(q.value(QStringLiteral("ALOCADO"))) == 1 && tipo == u"U") {
        Mensagem(QStringLiteral("Operação não permitida! Endereço já alocado!"));
        return false;
    }
    if (tipo == u"C" && qint64(numero(q.value(QStringLiteral("NUMERO_POSICOES_DISPONIVEL")))) < 1) {
        ExibeMensagem(QStringLiteral("Operação não permitida! O Endereço \"") + descricao
                          + QStringLiteral("\" é do tipo Coletivo com Capacidade para ") + q.text(QStringLiteral("NUMERO_POSICOES"))
                          + QStringLiteral(" Peças, e já existem ") + QLocale().toString(enderecadas, 'f', 0)
                          + QStringLiteral(" Peças endereçadas!"),
                      12);
        return false;
    }
    return true;
}

bool TF_ClassificacaoFinal::F_ValidaEndereco(double P_Id_endereco_almoxarifado, double Id_Especie_gado)
{
    {
        db::Query q(Global_Library->DBXConnection, kProdutoEspecie);
        q.bind(QStringLiteral("ID_ESPECIE_GADO"), Id_Especie_gado, db::FieldType::Float);
        q.open();
        if (!q.isEmpty() && numero(q.value(QStringLiteral("SEQUENCIAL_PRODUTO"))) == 0) {
            ExibeMensagem(QStringLiteral("Produto não parametrizado na Espécie de Gado ") + q.text(QStringLiteral("DESCRICAO_ESPECIE_GADO"))
                              + QStringLiteral("\r! Por favor, verifique!"),
                          12);
            return false;
        }
    }
    db::Query q(Global_Library->DBXConnection, sql::ProdutosEndereco);
    q.bind(QStringLiteral("ID_ENDERECO"), P_Id_endereco_almoxarifado, db::FieldType::Float);
    q.bind(QStringLiteral("ID_ESPECIE_GADO"), Id_Especie_gado, db::FieldType::Float);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    q.bind(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), Q_Parametros.inteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")),
           db::FieldType::Integer);
    q.open();
    if (q.isEmpty())
        return true;
    q.first();
    ExibeMensagem(QStringLiteral("Já existem ") + q.text(QStringLiteral("QUANTIDADE_ENDERECADA")) + QStringLiteral(" Peças do Produto ")
                      + q.text(QStringLiteral("CODIGO_PRODUTO")) + QStringLiteral(" - ") + q.text(QStringLiteral("DESCRICAO"))
                      + QStringLiteral("\r  endereçadas neste endereço, e não é permitido misturar Produtos! Por favor, verifique!"),
                  12);
    return false;
}

// After posting, inside the save's transaction: a side whose destination does
// not match the chamber's must be disqualified (a reason) or the save undone.
void TF_ClassificacaoFinal::ValidaDestinoCamara()
{
    db::Connection &conexao = Global_Library->DBXConnection;
    const QDate data = dataAbate();
    {
        db::Query Q_ValidaCamaraLiberada(conexao, kValidaCamaraLiberada);
        Q_ValidaCamaraLiberada.bind(QStringLiteral("data_abate"), data, db::FieldType::DateTime);
        Q_ValidaCamaraLiberada.bind(QStringLiteral("id_endereco_almoxarifado"), vEndereco, db::FieldType::Float);
        Q_ValidaCamaraLiberada.open();
        if (!Q_ValidaCamaraLiberada.isEmpty())
            Mensagem(QStringLiteral("Atenção! Câmara não esta liberada no Sistema"));
    }

    db::Query Q_BuscaMenorPrioridadeCamara(conexao, kBuscaMenorPrioridadeCamara);
    Q_BuscaMenorPrioridadeCamara.bind(QStringLiteral("data_abate"), data, db::FieldType::DateTime);
    Q_BuscaMenorPrioridadeCamara.bind(QStringLiteral("id_endereco_almoxarifado"), vEndereco, db::FieldType::Float);
    Q_BuscaMenorPrioridadeCamara.bind(QStringLiteral("id_registro_abate"), cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")),
                                      db::FieldType::Float);
    Q_BuscaMenorPrioridadeCamara.open();
    db::Query Q_ProcedenciaRebaixada(conexao, kProcedenciaRebaixada);
    Q_ProcedenciaRebaixada.bind(QStringLiteral("data_abate"), data, db::FieldType::DateTime);
    Q_ProcedenciaRebaixada.bind(QStringLiteral("id_endereco_almoxarifado"), vEndereco, db::FieldType::Float);
    Q_ProcedenciaRebaixada.bind(QStringLiteral("banda"), vBanda, db::FieldType::String);
    Q_ProcedenciaRebaixada.open();
    db::Query Q_DestinoOrigem(conexao, kDestinoOrigem);
    // The side's own destination as it was when the carcass was located; a
    // side classified for the first time has none yet, so the one it takes
    // on being classified stands for it.
    QVariant destinoOrigem =
        cds_Registro.value(vBanda == u"B" ? QStringLiteral("PROCEDENCIA_CLASSFINAL_B") : QStringLiteral("PROCEDENCIA_CLASSFINAL"));
    if (db::isNull(destinoOrigem)) {
        db::Query q(conexao, kDestinoClassificacao);
        q.bind(QStringLiteral("banda"), vBanda, db::FieldType::String);
        q.bind(QStringLiteral("id_registro_abate"), cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")), db::FieldType::Float);
        destinoOrigem = q.scalar();
    }
    Q_DestinoOrigem.bind(QStringLiteral("id_destino_abate"), destinoOrigem, db::FieldType::Float);
    Q_DestinoOrigem.open();
    siglaMenorPrioridadeCamara = primeiroTexto(Q_BuscaMenorPrioridadeCamara, QStringLiteral("SIGLA"));
    // A side with no destination at all has nothing to compare with the chamber's.
    if (Q_DestinoOrigem.isEmpty())
        return;

    const double prioridadeOrigem = primeiroNumero(Q_DestinoOrigem, QStringLiteral("PRIORIDADE"));
    // The side: the chamber's downgraded destination when there is one, else its own.
    const bool rebaixada = primeiroNumero(Q_ProcedenciaRebaixada, QStringLiteral("PRIORIDADE")) != 0;
    db::Query &lado = rebaixada ? Q_ProcedenciaRebaixada : Q_DestinoOrigem;
    double p1 = primeiroNumero(lado, QStringLiteral("PRIORIDADE"));
    const QString d1 = primeiroTexto(lado, QStringLiteral("DESCRICAO"));
    // The chamber: the destination its other sides have, else the side's own.
    const bool menor = primeiroNumero(Q_BuscaMenorPrioridadeCamara, QStringLiteral("PRIORIDADE")) != 0;
    db::Query &camara = menor ? Q_BuscaMenorPrioridadeCamara : Q_DestinoOrigem;
    const double p2 = primeiroNumero(camara, QStringLiteral("PRIORIDADE"));
    const QString d2 = primeiroTexto(camara, QStringLiteral("DESCRICAO"));
    QString sigla = primeiroTexto(camara, QStringLiteral("SIGLA"));

    if (primeiroNumero(Q_BuscaMenorPrioridadeCamara, QStringLiteral("QTDE_REGISTRO_CAMARA")) <= 1)
        return;
    QString pergunta;
    if (p2 < p1) {
        pergunta = QStringLiteral("Produto não atende requisitos do destino definido para esta câmara ( ") + d2 + QStringLiteral("  ). ")
            + QStringLiteral("\rTodos os produtos endereçados nesta câmara serão desclassificados ( ") + d1
            + QStringLiteral(" ),\r deseja continuar?");
    } else if (prioridadeOrigem < p2) {
        pergunta = QStringLiteral("Produto habilitado para ") + primeiroTexto(Q_DestinoOrigem, QStringLiteral("DESCRICAO"))
            + QStringLiteral(", não atende requisitos do destino para esta câmara \rEste produto será desclassificado ( ") + d1
            + QStringLiteral(" ),  deseja continuar?");
        p1 = p2;
        sigla = primeiroTexto(Q_DestinoOrigem, QStringLiteral("SIGLA"));
    } else {
        return;
    }

    // The question is asked inside the transaction; what was said before it comes first.
    mostraMensagensAdiadas();
    if (!dialogs::perguntaMensagem(this, pergunta)) {
        vConfirmaTransacao = false;
        DBLookupComboBox5->setFocus();
        return;
    }
    TF_ClassificacaoFinalMotivo motivo(this);
    motivo.vPrioridade = p1 - 1;
    motivo.vSiglaDestino = sigla;
    try {
        motivo.executar();
    } catch (...) {
        if (!motivo.vOK)
            vConfirmaTransacao = false;
        throw;
    }
    if (!motivo.vOK)
        vConfirmaTransacao = false;
}

} // namespace korva::classificacao
