// Storage addressing: the screen's side of the address checks and of the
// chamber destination check (the rules are in regras/enderecamento and
// regras/destinocamara).
#include "classification/tf_classificacaofinal.h"
#include "classification/tf_classificacaofinalmotivo.h"

#include "db/erros.h"
#include "dialogs/mensagens.h"
#include "regras/destinocamara.h"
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

// After posting, inside the save's transaction: a side whose destination does
// not match the chamber's must be disqualified (a reason) or the save undone.
void TF_ClassificacaoFinal::ValidaDestinoCamara()
{
    const regras::DestinoCamara regra(Global_Library->DBXConnection, dataAbate(), vEndereco);
    if (!regra.camaraLiberada())
        Mensagem(QStringLiteral("Atenção! Câmara não esta liberada no Sistema"));
    const regras::PerguntaDestino destino = regra.verifica(
        cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")),
        cds_Registro.value(vBanda == u"B" ? QStringLiteral("PROCEDENCIA_CLASSFINAL_B") : QStringLiteral("PROCEDENCIA_CLASSFINAL")), vBanda,
        siglaMenorPrioridadeCamara);
    if (destino.pergunta.isEmpty())
        return;

    // The question is asked inside the transaction; what was said before it comes first.
    mostraMensagensAdiadas();
    if (!dialogs::perguntaMensagem(this, destino.pergunta)) {
        vConfirmaTransacao = false;
        DBLookupComboBox5->setFocus();
        return;
    }
    TF_ClassificacaoFinalMotivo motivo(this);
    motivo.vPrioridade = destino.prioridade - 1;
    motivo.vSiglaDestino = destino.sigla;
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
