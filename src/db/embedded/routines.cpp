// The database routines the workstation calls, as the embedded engine
// implements them. On a plant's Oracle database they are PL/SQL packages
// maintained by the database team; the rules below are this engine's own,
// chosen to be plausible and written down here.
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "db/types.h"

#include <cmath>
#include <sqlite3.h>

namespace korva::db {

namespace {

EmbeddedEngine *engineOf(sqlite3_context *ctx) { return static_cast<EmbeddedEngine *>(sqlite3_user_data(ctx)); }

// KORVA.PKG_KORVA.Get_Empresa: the company set on this session.
void fnGetEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, sqlite3_int64(engineOf(ctx)->empresa()));
}

// korva_pec.pkg_historico_anomalia.procedencia_rebaixada_camara(chamber, date, band):
// the destination a chamber was downgraded to on a slaughter date. Rule: among
// the sides of that date stored in the chamber (A address for bands A and AB,
// B address for band B) that carry a disqualification row ("NE") of the final
// point for that band or for the whole carcass, the final destination with the
// lowest priority; NULL when the chamber has no disqualified side.
void fnProcedenciaRebaixada(sqlite3_context *ctx, int, sqlite3_value **v)
{
    EmbeddedEngine *e = engineOf(ctx);
    const QVariant camara = sqlite3_value_double(v[0]);
    const QVariant data = std::floor(sqlite3_value_double(v[1]));
    const QString banda = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v[2]))).trimmed().toUpper();
    const bool ladoB = banda == u"B";
    const QString endereco = ladoB ? QStringLiteral("R.ID_ENDERECO_ALMOXARIFADO_B") : QStringLiteral("R.ID_ENDERECO_ALMOXARIFADO");
    const QString destino = ladoB ? QStringLiteral("NVL(R.PROCEDENCIA_CLASSFINAL_B, R.PROCEDENCIA_CLASSFINAL)")
                                  : QStringLiteral("R.PROCEDENCIA_CLASSFINAL");
    try {
        const ResultSet rs = e->runNative(
            QStringLiteral("SELECT D.ID_DESTINO_ABATE FROM KORVA_PEC.REGISTRO_ABATE R "
                           "JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = %1 "
                           "JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = %2 "
                           "WHERE EA.ID_CAMARA = ? AND R.DATA_ABATE = ? "
                           "AND EXISTS (SELECT 1 FROM KORVA_PEC.HISTORICO_ANOMALIA H WHERE H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE "
                           "AND H.RESULTADO_CLASSIFICACAO = 'NE' AND H.PONTO_CONTROLE = 'FIN' AND H.BANDA IN (?, 'AB')) "
                           "ORDER BY D.PRIORIDADE, D.ID_DESTINO_ABATE LIMIT 1")
                .arg(endereco, destino),
            {camara, data, banda});
        if (rs.rows.isEmpty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_int64(ctx, rs.rows[0][0].toLongLong());
    } catch (const Erro &err) {
        const QByteArray b = err.mensagem().toUtf8();
        sqlite3_result_error(ctx, b.constData(), int(b.size()));
    }
}

QString text(const QVariantList &args, int i) { return args.value(i).toString().trimmed(); }

// korva_pec.pkg_registro_abate.estornar_classificacao_final(id, band):
// undoes the final classification of one side. Band A (or AB) clears the
// side-A columns, B the side-B columns; the last classified band falls back
// to the other side when it is still classified; the side's anomaly rows of
// the final point and its quality occurrences are removed.
void estornarClassificacaoFinal(EmbeddedEngine &e, const QVariantList &args)
{
    const QVariant id = args.value(0);
    const QString banda = text(args, 1).toUpper();
    if (banda != u"A" && banda != u"B" && banda != u"AB")
        throw ErroBanco(QStringLiteral("ORA-20001: Banda inválida para estorno: %1").arg(banda));
    if (banda == u"B") {
        e.runNative(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO_BANDA_B = 0, CLASSIFICADO_DIF_BANDA_B = NULL, "
                                   "ID_TIPIFICACAO_B = NULL, ID_QUALIDADE_B = NULL, ID_ENDERECO_ALMOXARIFADO_B = NULL, "
                                   "DATA_CLASS_BANDA_B = NULL, USUARIO_CLASS_BANDA_B = NULL, "
                                   "ULTIMA_BANDA_CLASSIFICADA = CASE WHEN CLASSIFICADO = 1 THEN 'A' END "
                                   "WHERE ID_REGISTRO_ABATE = ? AND CLASSIFICADO_BANDA_B = 1"),
                    {id});
    } else {
        e.runNative(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 0, CLASSIFICADO_DIF = NULL, "
                                   "ID_TIPIFICACAO = NULL, ID_QUALIDADE = NULL, ID_ENDERECO_ALMOXARIFADO = NULL, "
                                   "DATA_CLASSIFICACAO = NULL, USUARIO_CLASSIFICACAO = NULL, SEQUENCIA_CLASSIFICACAO = NULL, "
                                   "PROCEDENCIA_CLASSFINAL = NULL, "
                                   "ULTIMA_BANDA_CLASSIFICADA = CASE WHEN CLASSIFICADO_BANDA_B = 1 THEN 'B' END "
                                   "WHERE ID_REGISTRO_ABATE = ? AND CLASSIFICADO = 1"),
                    {id});
    }
    if (e.runNative(QStringLiteral("SELECT changes()"), {}).rows[0][0].toInt() == 0)
        throw ErroBanco(QStringLiteral("ORA-20002: Classificação da banda %1 do registro %2 não encontrada para estorno")
                            .arg(banda, shortNumber(id.toDouble())));
    e.runNative(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET ULTIMO_PONTO_ATUALIZADO = NULL "
                               "WHERE ID_REGISTRO_ABATE = ? AND NVL(CLASSIFICADO,0) = 0 AND NVL(CLASSIFICADO_BANDA_B,0) = 0"),
                {id});
    e.runNative(QStringLiteral("DELETE FROM KORVA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = ? AND PONTO_CONTROLE = 'FIN' "
                               "AND (BANDA = ? OR ? = 'AB')"),
                {id, banda, banda});
    e.runNative(QStringLiteral("DELETE FROM KORVA_PEC.REGISTRO_ABATE_OCORRENCIA WHERE ID_REGISTRO_ABATE = ? "
                               "AND (BANDA = ? OR ? = 'AB')"),
                {id, banda, banda});
}

// korva_mat.pkg_integracao_log.inserir_log_ecotrace: one row of the
// integration log table KORVA_MAT.INTEGRACAO_LOG.
void inserirLogEcotrace(EmbeddedEngine &e, const QVariantList &a)
{
    e.runNative(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, DATA_HORA, "
                               "IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, DATA_REGISTRO, USUARIO) "
                               "VALUES (NEXTVAL('KORVA_MAT.SQ_INTEGRACAO_LOG'), ?, ?, ?, ?, ?, ?, ?, ?, SYSDATE(), USER())"),
                {a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5), a.value(6), a.value(7)});
}

} // namespace

void registerEngineRoutines(sqlite3 *db, EmbeddedEngine *engine)
{
    sqlite3_create_function_v2(db, "KORVA_PKG_KORVA_GET_EMPRESA", 0, SQLITE_UTF8, engine, fnGetEmpresa, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "KORVA_PEC_PKG_HISTORICO_ANOMALIA_PROCEDENCIA_REBAIXADA_CAMARA", 3, SQLITE_UTF8, engine,
                               fnProcedenciaRebaixada, nullptr, nullptr, nullptr);
}

void callEngineProcedure(EmbeddedEngine &e, const QString &name, const QVariantList &args)
{
    if (name == u"KORVA.SET_NLS_PARAMETERS") {
        // The engine's language settings are fixed: dates dd/mm/yyyy, decimal comma.
        return;
    }
    if (name == u"KORVA.PKG_KORVA.SET_EMPRESA") {
        e.setEmpresa(args.value(0).toDouble());
        return;
    }
    if (name == u"KORVA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO") {
        e.runNative(QStringLiteral("UPDATE KORVA_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = SYSDATE() WHERE ID_LAYOUT_EXP = ?"),
                    {args.value(0)});
        return;
    }
    if (name == u"KORVA_PEC.PKG_REGISTRO_ABATE.ESTORNAR_CLASSIFICACAO_FINAL")
        return estornarClassificacaoFinal(e, args);
    if (name == u"KORVA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_ECOTRACE")
        return inserirLogEcotrace(e, args);
    throw ErroBanco(QStringLiteral("PLS-00221: '%1' não é um procedimento").arg(name));
}

} // namespace korva::db
