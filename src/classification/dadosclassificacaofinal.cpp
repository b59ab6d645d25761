/*
 * Binds and opens the screen's datasets. The constructor gives each dataset its statement over one
 * shared connection, and each abre method binds the company, the slaughter day and any other keys
 * before opening. dataAbate() is pure virtual and supplied by the screen, and it is read again at
 * every call; the constructor calls none of these methods. v_DEFAULT_COMPANY and
 * FVerificaTerminalDIF must be set before any abre method runs, because every statement binds them
 * as they stand.
 */
#include "classification/dadosclassificacaofinal.h"

#include "classification/consultas.h"
#include "db/types.h"
#include "regras/validacaogravacao.h"

namespace korva::classificacao {

DadosClassificacaoFinal::DadosClassificacaoFinal(db::Connection &conexao)
    : Q_Parametros(conexao), Q_TestaMetodo(conexao, sql::TestaMetodo), Q_LinhaProducao(conexao, sql::LinhaProducao),
      Q_AClassificar(conexao, sql::AClassificar), Q_Classificados(conexao, sql::Classificados),
      Q_UltimaClassificacao(conexao, sql::UltimaClassificacao), cds_Registro(conexao, regras::sql::Registro),
      cds_Especie(conexao, sql::Especie), cds_Tipificacao(conexao, sql::Tipificacao),
      cds_TipificacaoCarcaca(conexao, sql::TipificacaoCarcaca), cds_Qualidade(conexao, sql::Qualidade),
      cds_Idade(conexao, sql::Idade), cds_Endereco(conexao, sql::Endereco), CDS_Camara(conexao, sql::Camara),
      cds_Ocorrencia(conexao, sql::Ocorrencia), cds_OcorrenciaQualidade(conexao),
      CDS_CarcacasClassificadas(conexao, sql::CarcacasClassificadas), portasEstacao(conexao)
{
    // Only cds_Registro is given an update table; the other datasets get none here.
    cds_Registro.setUpdateTable(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"));
}

void DadosClassificacaoFinal::abreRegistro(const QString &cracha, const QString &bandaLida)
{
    // Closed before the new badge and side are bound, so each call opens with the current keys;
    // CDS_Camara follows the same order.
    cds_Registro.close();
    cds_Registro.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    cds_Registro.bind(QStringLiteral("CRACHA"), cracha, db::FieldType::String);
    cds_Registro.bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
    cds_Registro.bind(QStringLiteral("BANDA"), bandaLida, db::FieldType::String);
    cds_Registro.open();
}

void DadosClassificacaoFinal::abreEspecies(const QVariant &idLote, int confirmarGenero, const QString &sexo)
{
    // A null lot binds 0, so a carcass without a lot still opens the species list instead of
    // binding a null.
    cds_Especie.bind(QStringLiteral("ID_LOTE_ABATE"), db::isNull(idLote) ? QVariant(0) : idLote, db::FieldType::Float);
    cds_Especie.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    cds_Especie.bind(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), confirmarGenero, db::FieldType::Integer);
    // An empty sex binds "M"; for example, a record with no sex opens the list as "M".
    cds_Especie.bind(QStringLiteral("SEXO"), sexo.isEmpty() ? QStringLiteral("M") : sexo, db::FieldType::String);
    cds_Especie.open();
}

void DadosClassificacaoFinal::abreIdade(const QVariant &idEspecie)
{
    // As with the lot, a null species binds 0.
    cds_Idade.bind(QStringLiteral("ID_ESPECIE"), db::isNull(idEspecie) ? QVariant(0) : idEspecie, db::FieldType::Float);
    cds_Idade.open();
}

void DadosClassificacaoFinal::abreEndereco()
{
    cds_Endereco.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    cds_Endereco.bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
    cds_Endereco.open();
}

void DadosClassificacaoFinal::abreCamara(const QVariant &idEndereco)
{
    CDS_Camara.close();
    CDS_Camara.bind(QStringLiteral("data_abate"), dataAbate(), db::FieldType::DateTime);
    CDS_Camara.bind(QStringLiteral("id_endereco_almoxarifado"), idEndereco, db::FieldType::Float);
    // The band-declassification parameter is bound as the third key, next to the day and the
    // storage address.
    CDS_Camara.bind(QStringLiteral("utiliza_desclassificacao_banda"),
                    Q_Parametros.desclassificacaoBanda(), db::FieldType::Integer);
    CDS_Camara.open();
}

void DadosClassificacaoFinal::abreLinhaProducao()
{
    Q_LinhaProducao.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    Q_LinhaProducao.bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
    Q_LinhaProducao.open();
}

void DadosClassificacaoFinal::abreContagem()
{
    // Both counts take the same company and day, so the numbers to classify and classified
    // describe the same day.
    for (db::Query *q : {&Q_AClassificar, &Q_Classificados}) {
        q->bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
        q->bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
        q->open();
    }
}

void DadosClassificacaoFinal::abreUltimaClassificacao()
{
    Q_UltimaClassificacao.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    Q_UltimaClassificacao.bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
    // difFlag gives 1 when FVerificaTerminalDIF is set and 0 otherwise; for example, a DIF station
    // binds 1 here.
    Q_UltimaClassificacao.bind(QStringLiteral("CLASSIFICADO_DIF"), difFlag(), db::FieldType::Integer);
    Q_UltimaClassificacao.open();
}

void DadosClassificacaoFinal::abreListasClassificacao()
{
    CDS_CarcacasClassificadas.bind(QStringLiteral("Codigo_Empresa"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    CDS_CarcacasClassificadas.bind(QStringLiteral("Data_Abate"), dataAbate(), db::FieldType::DateTime);
    // The grid's list is bound with the same DIF value as the last classification, so both show
    // the same set of sides.
    CDS_CarcacasClassificadas.bind(QStringLiteral("classificado_dif"), difFlag(), db::FieldType::Integer);
    CDS_CarcacasClassificadas.open();
}

} // namespace korva::classificacao
