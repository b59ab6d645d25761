// Posting the record: the screen gathers the boxes and its lists for the
// save's validation (regras/validacaogravacao) and shows its refusal; the
// chamber's room is checked here, on the chamber panel's figures.
#include "classification/tf_classificacaofinal.h"

#include "db/erros.h"
#include "regras/validacaogravacao.h"
#include "regras/valores.h"
#include "session/globallibrary.h"

#include <QLineEdit>

namespace korva::classificacao {

// Builds a fresh validation on each call from the connection, the parameter query, the default
// company, the current workstation and vBanda, so each check sees the values these hold at that
// moment.
regras::ValidacaoGravacao TF_ClassificacaoFinal::validacao()
{
    return {Global_Library->DBXConnection, Q_Parametros, v_DEFAULT_COMPANY, EstacaoTrabalhoAtual(), vBanda};
}

bool TF_ClassificacaoFinal::RacaControlaClassificacao(int idRaca) { return validacao().racaControlaClassificacao(idRaca); }

bool TF_ClassificacaoFinal::ValidaEspecieBandaClassificada(double idEspecie, double idRegistroAbate)
{
    return aceita(validacao().especieBandaClassificada(idEspecie, idRegistroAbate));
}

// Each refusal below throws Abortado, so control leaves before gravaPesagem and nothing is written
// to the weighing.
void TF_ClassificacaoFinal::cds_RegistroBeforePost(db::RowSet &)
{
    db::ClientDataSet &reg = cds_Registro;
    regras::ValidacaoGravacao regra = validacao();
    // The ids are resolved from the boxes' texts and the chosen address against the record;
    // vEndereco keeps the address for the room checks that follow.
    regras::IdsGravacao ids = regra.ids({DBEditEspecie->text(), DBEditTipificacao->text(), DBEdiTipificacaoCarcaca->text(),
                                         DBEditQualidade->text(), edtIdade->text(), enderecoEscolhido()},
                                        reg);
    vEndereco = ids.endereco;

    // Room in the address.
    if (!db::isNull(vEndereco) && Q_Parametros.usaEnderecamento() && !ValidaCapacidadeEndereco(vEndereco.toDouble()))
        throw Abortado();

    // No class shown: the record's own (or the first the lot allows).
    if (db::isNull(ids.especie)) {
        // With no class resolved, the class list is reopened for the record's lot, sex and gender
        // setting and placed on the record's class; the class and first age of the opened lists
        // then fill the ids.
        abreEspecies(reg.value(QStringLiteral("ID_LOTE_ABATE")), Q_Parametros.confirmaGenero(), reg.value(QStringLiteral("SEXO")).toString());
        campoEspecie->posiciona(reg.value(QStringLiteral("ID_ESPECIE")));
        DBEditEspecie->repaint();
        ids.especie = regras::valorSeAberto(cds_Especie, QStringLiteral("ID_ESPECIE_GADO"));
        abreIdade(ids.especie);
        cds_Idade.first();
        ids.idade = regras::valorSeAberto(cds_Idade, QStringLiteral("ID_IDADE"));
    }

    regras::TelaGravacao tela;
    tela.painelIdade = pnlIdade->isVisible();
    tela.caixaEndereco = DBEditEnderecamento->isVisible();
    // The line counts as one without address only when the query is open, not empty and its first
    // column is 1.
    tela.linhaSemEndereco = Q_LinhaProducao.isOpen() && !Q_LinhaProducao.isEmpty() && regras::numero(Q_LinhaProducao.value(0)) == 1;
    tela.especieDaLista = regras::numero(regras::valorSeAberto(cds_Especie, QStringLiteral("ID_ESPECIE_GADO")));
    tela.idades = &cds_Idade;
    tela.posicionaIdade = [this](const QVariant &idade) { campoIdade->posiciona(idade); };
    // A refusal is shown and the record dataset closed before the post is abandoned.
    if (const regras::Resposta recusa = regra.valida(ids, vEndereco, reg, tela)) {
        mostraRecusa(*recusa);
        cds_Registro.close();
        throw Abortado();
    }

    // Room in the chamber.
    if (tela.caixaEndereco) {
        // An open CDS_Camara is used as it stands; it is opened for the address only when closed.
        if (!CDS_Camara.isOpen())
            abreCamara(vEndereco);
        // RESTANTE of zero or less (for example 0 places left) means the chamber is full: the
        // address list reopens on its first row, the address is placed again and focus returns to
        // the address box.
        if (regras::numero(regras::valorSeAberto(CDS_Camara, QStringLiteral("RESTANTE"))) <= 0) {
            ExibeMensagem(QStringLiteral("Capacidade da Câmara Esgotada! "), 18);
            abreEndereco();
            cds_Endereco.first();
            if (!db::isNull(vEndereco))
                campoEndereco->posiciona(vEndereco);
            if (!DBEditEnderecamento->text().isEmpty())
                abreCamara(vEndereco);
            DBEditEnderecamento->setFocus();
            throw Abortado();
        }
    }

    // The classification on the weighing, and the nomenclature.
    regra.gravaPesagem(reg, regras::numero(regras::valorSeAberto(cds_Endereco, QStringLiteral("CODIGO_ALMOXARIFADO"))));
}

} // namespace korva::classificacao
