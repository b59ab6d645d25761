#include "regras/ocorrencias.h"

namespace korva::regras {

namespace {

const QString kInsereOcorrencia = QStringLiteral(
    "INSERT INTO KORVA_PEC.REGISTRO_ABATE_OCORRENCIA\n"
    "  (ID_REGISTRO_ABATE_OCORRENCIA, ID_REGISTRO_ABATE, ID_OCORRENCIA_QUALIDADE, BANDA)\n"
    "VALUES (KORVA_PEC.SQ_REGISTRO_ABATE_OCORRENCIA.NEXTVAL, :ID_REGISTRO_ABATE, :ID_OCORRENCIA_QUALIDADE, :BANDA)");

} // namespace

GravacaoOcorrencias::GravacaoOcorrencias(db::Connection &conexao, const QVariant &idRegistroAbate, const QString &bandaGravada)
    : m_insere(conexao, kInsereOcorrencia), m_registro(idRegistroAbate), m_banda(bandaGravada)
{
}

void GravacaoOcorrencias::grava(const QVariant &idOcorrencia, const QVariant &bandaAnotada)
{
    m_insere.bind(QStringLiteral("ID_REGISTRO_ABATE"), m_registro, db::FieldType::Float);
    m_insere.bind(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), idOcorrencia, db::FieldType::Float);
    m_insere.bind(QStringLiteral("BANDA"), m_banda == u"AB" ? bandaAnotada : QVariant(m_banda), db::FieldType::String);
    m_insere.exec();
}

} // namespace korva::regras
