// The traceability hand-off of a committed side (regras/rastreabilidade):
// the screen names the side and shows what the hand-off reports. In queue
// mode the side's items are recorded before the commit, so that a station
// killed right after it still has them.
#include "classification/tf_classificacaofinal.h"

#include "integration/fila.h"
#include "regras/rastreabilidade.h"
#include "session/globallibrary.h"

#include <QLabel>

namespace korva::classificacao {

namespace {

regras::LadoSalvo ladoSalvo(const db::ClientDataSet &registro, const QString &banda)
{
    return {registro.value(QStringLiteral("ID_REGISTRO_ABATE")), registro.value(QStringLiteral("ID_LOTE_ABATE")), banda,
            QStringLiteral("Registro %1 - Sequêncial %2 - Banda %3")
                .arg(registro.text(QStringLiteral("ID_REGISTRO_ABATE")), registro.text(QStringLiteral("SEQUENCIA_ABATE")), banda)};
}

} // namespace

regras::Rastreabilidade TF_ClassificacaoFinal::rastreabilidade()
{
    return {Global_Library->DBXConnection, Q_Parametros, v_DEFAULT_COMPANY.toInt(), FVerificaTerminalDIF};
}

void TF_ClassificacaoFinal::reservaRastreabilidade()
{
    m_reservaFila.reset();
    if (!integracao::filaLigada())
        return;
    // Only when the hand-off runs after the commit (the integration switch).
    try {
        if (!Q_TestaMetodo.isOpen())
            Q_TestaMetodo.open();
        if (Q_TestaMetodo.isEmpty())
            return;
    } catch (const std::exception &) {
        return; // the hand-off after the commit says so, and queues then
    }
    m_reservaFila = std::make_unique<regras::ReservaFila>(rastreabilidade().reservaNaFila(ladoSalvo(cds_Registro, vBanda)));
}

void TF_ClassificacaoFinal::cancelaReservaRastreabilidade()
{
    if (m_reservaFila)
        regras::Rastreabilidade::cancela(*m_reservaFila);
    m_reservaFila.reset();
}

void TF_ClassificacaoFinal::entregaRastreabilidade()
{
    const std::unique_ptr<regras::ReservaFila> reserva = std::move(m_reservaFila);
    rastreabilidade().entrega(ladoSalvo(cds_Registro, vBanda), [this](const QString &aviso) { ExibeMensagem(aviso, 12); }, reserva.get());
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
