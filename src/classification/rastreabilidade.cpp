// The traceability hand-off of a committed side (regras/rastreabilidade):
// the screen names the side and shows what the hand-off reports.
#include "classification/tf_classificacaofinal.h"

#include "regras/rastreabilidade.h"
#include "session/globallibrary.h"

namespace korva::classificacao {

regras::Rastreabilidade TF_ClassificacaoFinal::rastreabilidade()
{
    return {Global_Library->DBXConnection, Q_Parametros, v_DEFAULT_COMPANY.toInt(), FVerificaTerminalDIF};
}

void TF_ClassificacaoFinal::entregaRastreabilidade()
{
    const regras::LadoSalvo lado{cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")), cds_Registro.value(QStringLiteral("ID_LOTE_ABATE")),
                                 vBanda,
                                 QStringLiteral("Registro %1 - Sequêncial %2 - Banda %3")
                                     .arg(cds_Registro.text(QStringLiteral("ID_REGISTRO_ABATE")),
                                          cds_Registro.text(QStringLiteral("SEQUENCIA_ABATE")), vBanda)};
    rastreabilidade().entrega(lado, [this](const QString &aviso) { ExibeMensagem(aviso, 12); });
}

void TF_ClassificacaoFinal::EnviaClassificacaoEcoTrace(const QString &pBanda)
{
    rastreabilidade().EnviaClassificacaoEcoTrace(cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")),
                                                 cds_Registro.value(QStringLiteral("ID_LOTE_ABATE")), pBanda);
}

void TF_ClassificacaoFinal::EnviaPesoResgateEcoTrace(double idRegistroAbate, double idLoteAbate)
{
    rastreabilidade().EnviaPesoResgateEcoTrace(idRegistroAbate, idLoteAbate, vBanda);
}

} // namespace korva::classificacao
