// The chamber destination check and its statements.
#include "regras/destinocamara.h"

#include "db/query.h"
#include "regras/valores.h"

namespace korva::regras {

namespace {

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

QString primeiroTexto(db::Query &q, const QString &campo) { return q.isEmpty() ? QString() : q.text(campo); }
double primeiroNumero(db::Query &q, const QString &campo) { return q.isEmpty() ? 0.0 : numero(q.value(campo)); }

} // namespace

bool DestinoCamara::camaraLiberada() const
{
    db::Query q(m_conexao, kValidaCamaraLiberada);
    q.bind(QStringLiteral("data_abate"), m_data, db::FieldType::DateTime);
    q.bind(QStringLiteral("id_endereco_almoxarifado"), m_endereco, db::FieldType::Float);
    q.open();
    return q.isEmpty();
}

PerguntaDestino DestinoCamara::verifica(const QVariant &idRegistro, const QVariant &destinoDoLado, const QString &banda,
                                        QString &siglaCamara) const
{
    db::Query Q_BuscaMenorPrioridadeCamara(m_conexao, kBuscaMenorPrioridadeCamara);
    Q_BuscaMenorPrioridadeCamara.bind(QStringLiteral("data_abate"), m_data, db::FieldType::DateTime);
    Q_BuscaMenorPrioridadeCamara.bind(QStringLiteral("id_endereco_almoxarifado"), m_endereco, db::FieldType::Float);
    Q_BuscaMenorPrioridadeCamara.bind(QStringLiteral("id_registro_abate"), idRegistro, db::FieldType::Float);
    Q_BuscaMenorPrioridadeCamara.open();
    db::Query Q_ProcedenciaRebaixada(m_conexao, kProcedenciaRebaixada);
    Q_ProcedenciaRebaixada.bind(QStringLiteral("data_abate"), m_data, db::FieldType::DateTime);
    Q_ProcedenciaRebaixada.bind(QStringLiteral("id_endereco_almoxarifado"), m_endereco, db::FieldType::Float);
    Q_ProcedenciaRebaixada.bind(QStringLiteral("banda"), banda, db::FieldType::String);
    Q_ProcedenciaRebaixada.open();
    db::Query Q_DestinoOrigem(m_conexao, kDestinoOrigem);
    // The side's own destination as it was when the carcass was located; a
    // side classified for the first time has none yet, so the one it takes
    // on being classified stands for it.
    QVariant destinoOrigem = destinoDoLado;
    if (db::isNull(destinoOrigem)) {
        db::Query q(m_conexao, kDestinoClassificacao);
        q.bind(QStringLiteral("banda"), banda, db::FieldType::String);
        q.bind(QStringLiteral("id_registro_abate"), idRegistro, db::FieldType::Float);
        destinoOrigem = q.scalar();
    }
    Q_DestinoOrigem.bind(QStringLiteral("id_destino_abate"), destinoOrigem, db::FieldType::Float);
    Q_DestinoOrigem.open();
    siglaCamara = primeiroTexto(Q_BuscaMenorPrioridadeCamara, QStringLiteral("SIGLA"));
    // A side with no destination at all has nothing to compare with the chamber's.
    if (Q_DestinoOrigem.isEmpty())
        return {};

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
        return {};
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
        return {};
    }
    return {pergunta, p1, sigla};
}

} // namespace korva::regras
