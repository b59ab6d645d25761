// The automatic classification: the quality of the side just located comes
// from the classification an upstream station recorded on it (mode 1) or
// from the automatic classification service (mode 2, its answer read by
// regras/classificacaoautomatica). The quality controls are locked in both
// modes, so what is pre-selected here is what gets saved.
#include "classification/tf_classificacaofinal.h"

#include "db/erros.h"
#include "integration/ecotrace.h"
#include "regras/classificacaoautomatica.h"
#include "session/globallibrary.h"

#include <QApplication>
#include <QLineEdit>

namespace korva::classificacao {

void TF_ClassificacaoFinal::AplicaClassificacaoAutomatica()
{
    const int modo = Q_Parametros.classificacaoAutomatica();
    // A badge that located nothing has no quality to look for; the
    // identification says so right after.
    if ((modo != 1 && modo != 2) || !cds_Registro.isOpen() || cds_Registro.isEmpty())
        return;
    if (modo == 1) {
        // The quality an upstream automatic classification recorded on the side.
        const bool ladoA = vBanda == u"A" || vBanda == u"AB";
        const QVariant auto_ = cds_Registro.value(ladoA ? QStringLiteral("ID_CLASSIFICACAO_AUTO") : QStringLiteral("ID_CLASSIFICACAO_AUTO_B"));
        if (!db::isNull(auto_) && auto_.toDouble() != 0) {
            if (!cds_Qualidade.isOpen())
                cds_Qualidade.open();
            campoQualidade->posiciona(cds_Registro.value(ladoA ? QStringLiteral("ID_QUALIDADE") : QStringLiteral("ID_QUALIDADE_B")));
            QApplication::processEvents();
        }
        return;
    }
    // Side 1 for side A; the service's side 2 for B and for the whole carcass.
    const int banda = vBanda == u"A" ? 1 : 2;
    vSequencia = Q_Parametros.metodoC() ? EditCracha->text().trimmed() : EditCracha->text().left(4);
    ConsultaQualidadeIA(vSequencia, banda, dataAbate());
    QApplication::processEvents();
}

void TF_ClassificacaoFinal::ConsultaQualidadeIA(const QString &sequencia, int banda, const QDate &dataAbate)
{
    const regras::ClassificacaoAutomatica regra(Q_Parametros);
    if (regra.idApi() == 0) {
        // The station works on without it; the message repeats at every side.
        ExibeMensagem(regras::ClassificacaoAutomatica::apiNaoInformada(), 12);
        return;
    }
    try {
        const regras::QualidadeAutomatica q =
            regra.qualidade(regra.consulta(Global_Library->DBXConnection, v_DEFAULT_COMPANY.toInt(), sequencia, banda, dataAbate));
        // The quality list on the row found, shown in the quality box.
        if (!cds_Qualidade.isOpen())
            cds_Qualidade.open();
        if (!cds_Qualidade.locate(q.coluna, q.valor))
            throw Erro(q.naoLocalizada);
        campoQualidade->posiciona(cds_Qualidade.value(QStringLiteral("ID_QUALIDADE_CARCACA")));
    } catch (const std::exception &e) {
        ExibeMensagem(integracao::mensagemDe(e), 12);
        campoQualidade->limpaSelecao();
        cds_Qualidade.close();
        throw Abortado();
    }
}

} // namespace korva::classificacao
