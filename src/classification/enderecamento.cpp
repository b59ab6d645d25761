// Storage addressing: the screen's side of the address checks and of the
// chamber destination check (the rules are in regras/enderecamento and
// regras/destinocamara).
#include "classification/tf_classificacaofinal.h"
#include "classification/tf_classificacaofinalmotivo.h"

#include "db/erros.h"
#include "dialogs/mensagens.h"
#include "regras/destinocamara.h"
#include "regras/valores.h"
#include "regras/enderecamento.h"
#include "session/globallibrary.h"

#include <QComboBox>

namespace korva::classificacao {

regras::Enderecamento TF_ClassificacaoFinal::enderecamento() const
{
    return {Global_Library->DBXConnection, Q_Parametros, v_DEFAULT_COMPANY};
}

bool TF_ClassificacaoFinal::F_ValidaEnderecamentoBloqueado(double P_id_endereco_almoxarifado)
{
    return aceita(enderecamento().bloqueado(P_id_endereco_almoxarifado));
}

bool TF_ClassificacaoFinal::ValidaCapacidadeEndereco(double idEndereco) { return aceita(enderecamento().capacidade(idEndereco)); }

bool TF_ClassificacaoFinal::F_ValidaEndereco(double P_Id_endereco_almoxarifado, double Id_Especie_gado)
{
    return aceita(enderecamento().mistura(P_Id_endereco_almoxarifado, Id_Especie_gado));
}

// Before the save's transaction (the operator may take his time; on the
// embedded database an open transaction would hold every station): a side
// whose destination does not match the chamber's must be disqualified (a
// reason) or not saved. The save checks the chamber again in its transaction.
bool TF_ClassificacaoFinal::ValidaDestinoCamara()
{
    m_destino = {};
    const regras::DestinoCamara regra(Global_Library->DBXConnection, dataAbate(), vEndereco);
    if (!regra.camaraLiberada())
        Mensagem(QStringLiteral("Atenção! Câmara não esta liberada no Sistema"));
    const QVariant registro = cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE"));
    // The same side again after its save found the chamber otherwise: the
    // question its transaction saw.
    m_destino.pergunta = m_destinoVisto.mesmoLado(registro, vBanda, vEndereco)
        ? m_destinoVisto.pergunta
        : regra.verificaComoGravado(registro, regras::destinoDoLado(cds_Registro, vBanda), vBanda);
    m_destinoVisto = {};
    m_destino.verificado = true;
    const regras::PerguntaDestino &destino = m_destino.pergunta;
    siglaMenorPrioridadeCamara = destino.siglaCamara;
    if (destino.pergunta.isEmpty())
        return true;

    if (!dialogs::perguntaMensagem(this, destino.pergunta)) {
        vConfirmaTransacao = false;
        DBLookupComboBox5->setFocus();
        return false;
    }
    TF_ClassificacaoFinalMotivo motivo(this);
    motivo.vPrioridade = destino.prioridade - 1;
    motivo.vSiglaDestino = destino.sigla;
    motivo.executar();
    if (!motivo.vOK) {
        vConfirmaTransacao = false;
        return false;
    }
    m_destino.enderecoLista = regras::valorSeAberto(cds_Endereco, QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
    m_destino.motivos = motivo.vMotivos;
    return true;
}

void TF_ClassificacaoFinal::confereDestinoCamara()
{
    if (!m_destino.verificado)
        return;
    const regras::DestinoCamara regra(Global_Library->DBXConnection, dataAbate(), vEndereco);
    const regras::PerguntaDestino agora =
        regra.verifica(cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")), regras::destinoDoLado(cds_Registro, vBanda), vBanda);
    if (agora != m_destino.pergunta) {
        m_destinoRecusado = true;
        m_destinoVisto = {cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")), vBanda, vEndereco, agora};
        throw Erro(regras::camaraMudou());
    }
}

void TF_ClassificacaoFinal::gravaMotivosDestino()
{
    if (m_destino.motivos.isEmpty())
        return;
    const regras::DestinoCamara regra(Global_Library->DBXConnection, dataAbate(), vEndereco);
    // The reasons confirmed must still disqualify some side, as they did when chosen.
    if (regra.gravaMotivos(m_destino.enderecoLista, cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")), vBanda,
                           m_destino.pergunta.sigla, m_destino.motivos)
            .isEmpty()) {
        m_destinoRecusado = true;
        throw Erro(regras::camaraMudou());
    }
}

} // namespace korva::classificacao
