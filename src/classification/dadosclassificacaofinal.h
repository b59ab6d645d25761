#pragma once
// The datasets of the "Classificação Final" screen, as a form's data module:
// declared, bound and opened here, without widgets. The screen inherits them
// by name and shows what they open through their afterOpen hooks.
#include "db/query.h"
#include "regras/abertura.h"
#include "regras/parametrosabate.h"

#include <QDate>
#include <QVariant>

namespace korva::classificacao {

class DadosClassificacaoFinal {
public:
    explicit DadosClassificacaoFinal(db::Connection &conexao);
    virtual ~DadosClassificacaoFinal() = default;

    // What the statements bind: the session's company, the station's DIF
    // flag and the slaughter date of the screen's date box.
    QVariant v_DEFAULT_COMPANY;
    bool FVerificaTerminalDIF = false;
    virtual QDate dataAbate() const = 0;

    regras::ParametrosAbate Q_Parametros;
    db::Query Q_TestaMetodo, Q_LinhaProducao, Q_AClassificar, Q_Classificados, Q_UltimaClassificacao;
    db::ClientDataSet cds_Registro, cds_Especie, cds_Tipificacao, cds_TipificacaoCarcaca, cds_Qualidade, cds_Idade,
        cds_Endereco, CDS_Camara, cds_Ocorrencia, cds_OcorrenciaQualidade, CDS_CarcacasClassificadas;
    regras::PortasEstacao portasEstacao;

protected:
    void abreRegistro(const QString &cracha, const QString &bandaLida);
    void abreEspecies(const QVariant &idLote, int confirmarGenero, const QString &sexo);
    void abreIdade(const QVariant &idEspecie);
    void abreEndereco();
    void abreCamara(const QVariant &idEndereco);
    void abreLinhaProducao();
    // The day's lists: sides to classify and classified (the lot count), the
    // last classification, the classified sides of the grid.
    void abreContagem();
    void abreUltimaClassificacao();
    void abreListasClassificacao();
    int difFlag() const { return FVerificaTerminalDIF ? 1 : 0; }
};

} // namespace korva::classificacao
