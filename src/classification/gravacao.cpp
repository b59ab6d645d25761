// The save of a classified side: the checks before the transaction, the
// record, the weighing, the anomaly history and the occurrences in one
// transaction, then the hand-off, the labels and the reset for the next side.
#include "classification/tf_classificacaofinal.h"

#include "db/connection.h"
#include "db/erros.h"
#include "regras/conferenciaetiqueta.h"
#include "regras/enderecamento.h"
#include "regras/leituracodigo.h"
#include "regras/ocorrencias.h"
#include "regras/validacaogravacao.h"
#include "regras/valores.h"
#include "session/globallibrary.h"
#include "ui/modelorowset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QScopedValueRollback>

namespace korva::classificacao {

using namespace regras;

// The hooks of the record dataset belong to the save; they are set the first
// time a save runs (the screen's construction is not this unit's).
void TF_ClassificacaoFinal::ligaGravacao()
{
    if (m_gravacaoLigada)
        return;
    cds_Registro.setUpdateMode(db::ClientDataSet::UpdateMode::WhereKeyOnly);
    cds_Registro.beforePost = [this](db::RowSet &ds) { cds_RegistroBeforePost(ds); };
    cds_Registro.afterPost = [this](db::RowSet &ds) { cds_RegistroAfterPost(ds); };
    cds_Registro.afterApplyUpdates = [this](db::ClientDataSet &ds) { cds_RegistroAfterApplyUpdates(ds); };
    cds_Registro.onReconcileError = [this](db::ClientDataSet &ds, const Erro &e, db::ClientDataSet::UpdateKind k,
                                           db::ClientDataSet::ReconcileAction &a) { cds_RegistroReconcileError(ds, e, k, a); };
    m_gravacaoLigada = true;
}

void TF_ClassificacaoFinal::B_GravaClick()
{
    // The identification the save starts with saves at once in automatic mode
    // and would come back here: the running save goes on with the record it located.
    if (m_gravando)
        return;
    QScopedValueRollback<bool> emGravacao(m_gravando, true);
    ligaGravacao();
    vErro = false;

    m_destino = {};
    m_destinoRecusado = false;
    try {
        if (!preparaGravacao())
            return;
        // The chamber's question before the database is taken; the
        // transaction checks that its answer still holds.
        if (Q_Parametros.validaDestinoCamara() && DBLookupComboBox5->isVisible() && !ValidaDestinoCamara()) {
            m_destinoRecusado = true;
            encerraTransacao();
            reiniciaParaProximaCarcaca();
            return;
        }
        cds_Registro.connection().startTransaction();
    } catch (const ErroBanco &e) {
        falhaDeBanco(e);
        return;
    }
    // Until the transaction ends, messages wait.
    m_adiadas.adia();
    gravaNaTransacao();
    encerraTransacao();
    reiniciaParaProximaCarcaca();
}

// The checks before the transaction; false when the save stops here.
bool TF_ClassificacaoFinal::preparaGravacao()
{
    // A badge still in the field is identified first, unless it is the badge of
    // the side already located: what the operator chose for it (occurrences
    // included) is what gets saved.
    const bool localizado = cds_Registro.isOpen() && cds_Registro.state() == db::RowSet::State::Edit
        && !m_crachaLocalizado.isEmpty() && m_crachaLocalizado == EditCracha->text().trimmed();
    if (EditCracha->hasFocus() && !localizado)
        IdentificaCarcaca();
    // Nothing to save without a badge or a side still to classify.
    const QString cracha = EditCracha->text().trimmed();
    if (cracha.isEmpty()) {
        const QVariant classificado = campoRegistro(QStringLiteral("CLASSIFICADO"));
        if (!cds_Registro.isOpen() || cds_Registro.isEmpty() || numero(classificado) != 0)
            return false;
    }
    // The side: the label's 13th character, or the whole carcass.
    const bool metodoC = Q_Parametros.metodoC();
    vBanda = metodoC ? QStringLiteral("AB") : bandaDoCodigo(cracha);
    // The side must suit how the company classifies.
    if (const Resposta recusa = bandaDaEmpresa(Q_Parametros, vBanda)) {
        Global_Library->GravaLogAuditoria(EditCracha->text(), campoRegistro(QStringLiteral("ID_LOTE_ABATE")),
                                          campoRegistro(QStringLiteral("ID_REGISTRO_ABATE")));
        mostraRecusa(*recusa);
        focaCracha();
        return false;
    }
    // No side in edit: locate it from the badge.
    if (cds_Registro.state() != db::RowSet::State::Edit) {
        abreRegistro(cracha.left(4), vBanda);
        RecarregaEspecies();
        AplicaClassificacaoAutomatica();
        if (cds_Registro.isEmpty()) {
            Mensagem(QStringLiteral("Crachá inexistente ou Já foi Lido ! "), 0, true);
            focaCracha();
            EditCracha->clear();
            return false;
        }
        cds_Registro.edit();
    }
    // Every attempt that gets this far is audited.
    Global_Library->GravaLogAuditoria(EditCracha->text(), cds_Registro.value(QStringLiteral("ID_LOTE_ABATE")),
                                      cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")));
    // The label code for printing and the date printed on the label; it
    // becomes the badge to reprint only once the save is committed.
    const CodigoEtiqueta lido = interpretaCodigo(cracha, metodoC, cxDateEditDataAbate->text());
    m_crachaEmGravacao = lido.cracha;
    // The label must be of the slaughter date shown.
    if (!aceita(dataValida(lido.textoData)))
        return false;
    if (!aceita(dataDoAbate(lido.textoData, dataAbate()))) {
        EditCracha->clear();
        focaCracha();
        return false;
    }
    // The quality must have come from the automatic classification.
    if (!aceita(classificacaoAutomaticaDoLado(Q_Parametros, cds_Registro, vBanda)))
        return false;
    marcaTerminalDif(cds_Registro, FVerificaTerminalDIF, vBanda);
    // The address checks (blocked, room, mixing) on the address and class shown.
    vEndereco = Enderecamento::idDoEndereco(enderecoEscolhido());
    if (!aceita(enderecamento().confere(vEndereco, db::isNull(campoEspecie->chaveSelecionada()) ? QString() : DBEditEspecie->text())))
        return false;
    // The class of a side may not differ from the other side's.
    if (GeneroEditavel() && Q_Parametros.confirmaGenero() == 1
        && !ValidaEspecieBandaClassificada(numero(valorSeAberto(cds_Especie, QStringLiteral("ID_ESPECIE_GADO"))),
                                           numero(cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE"))))) {
        vConfirmaTransacao = false;
        return false;
    }
    return true;
}

// Posting the record: everything it writes belongs to the open transaction.
void TF_ClassificacaoFinal::gravaNaTransacao()
{
    try {
        ValidaSequenciaBanda();
        vConfirmaTransacao = true;
        cds_Registro.setCondicaoAtualizacao(condicaoLadoLivre(vBanda));
        cds_Registro.post();
    } catch (const std::exception &e) {
        // The chamber panel is read again once the transaction is undone.
        vConfirmaTransacao = false;
        const auto *erro = dynamic_cast<const Erro *>(&e);
        ExibeMensagem(erro ? erro->mensagem() : QString::fromUtf8(e.what()), 12);
    }
}

// Commit what was accepted, or undo all of it.
void TF_ClassificacaoFinal::encerraTransacao()
{
    db::Connection &conexao = cds_Registro.connection();
    if (vConfirmaTransacao) {
        try {
            cds_Registro.applyUpdates(-1);
            // Queue mode: the side's items on disk before the commit.
            reservaRastreabilidade();
            if (conexao.inTransaction())
                conexao.commit();
        } catch (const Erro &e) {
            // Nothing may stay half written when the end of the transaction fails.
            vConfirmaTransacao = false;
            ExibeMensagem(e.mensagem(), 12);
        }
    }
    if (!vConfirmaTransacao) {
        try {
            if (cds_Registro.isOpen())
                cds_Registro.cancelUpdates();
            if (conexao.inTransaction())
                conexao.rollback();
        } catch (...) {
            // The messages held for the transaction are not held for the screen's life.
            mostraMensagensAdiadas();
            throw;
        }
        // The chamber panel was read inside the transaction: it would show the side undone.
        recarregaCamara();
        cancelaReservaRastreabilidade();
        mostraMensagensAdiadas();
        return;
    }
    mostraMensagensAdiadas();
    aposConfirmar();
}

// After the commit: the hand-off, the chamber figures and the labels.
void TF_ClassificacaoFinal::aposConfirmar()
{
    vCracha = m_crachaEmGravacao;
    // The data is stored: a failing display query is reported and the line goes on.
    bool ecoTrace = false;
    try {
        if (!Q_TestaMetodo.isOpen())
            Q_TestaMetodo.open();
        ecoTrace = !Q_TestaMetodo.isEmpty();
    } catch (const ErroBanco &e) {
        ExibeMensagem(e.mensagem(), 12);
    }
    if (ecoTrace)
        entregaRastreabilidade();
    CDS_Camara.close();
    if (!DBEditEnderecamento->text().isEmpty()) {
        try {
            abreCamara(valorSeAberto(cds_Endereco, QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
        } catch (const ErroBanco &e) {
            ExibeMensagem(e.mensagem(), 12);
        }
    }
    // The labels of the side (whether this mode prints, the layout check, the
    // guarded print). A refused layout ends the save here: the data is
    // committed and the screen keeps the side for a reprint.
    ImprimeEtiquetasGravacao();
    if (pnlOcorrenciasQualidades->isVisible()) {
        cds_OcorrenciaQualidade.close();
        modeloOcorrencias->recarregar();
    }
}

// Ready for the next side, whatever the outcome.
void TF_ClassificacaoFinal::reiniciaParaProximaCarcaca()
{
    escondeListas(DBLookupComboBox5);
    // After the chamber check undid the save the address list stays out: the
    // next side is checked again, and the operator sees where it would go.
    DBLookupComboBox5->setVisible(m_destinoRecusado);
    EditCracha->clear();
    CheckBoxManual->setChecked(false);
    CheckBoxManualClick(CheckBoxManual);
    focaCracha();
    if (vConfirmaTransacao)
        TocaSomOK();
    else
        TocaSomErro();
}

// A database error outside the guarded posting: as a failed posting, nothing
// stays written and the screen waits for the next side.
void TF_ClassificacaoFinal::falhaDeBanco(const Erro &e)
{
    vConfirmaTransacao = false;
    ExibeMensagem(e.mensagem(), 12);
    encerraTransacao();
    reiniciaParaProximaCarcaca();
}

void TF_ClassificacaoFinal::recarregaCamara()
{
    try {
        const db::Param &p = CDS_Camara.param(QStringLiteral("id_endereco_almoxarifado"));
        if (p.assigned)
            abreCamara(p.value);
    } catch (const Erro &) {
        // Only the panel's figures are lost; the save reports its own error.
    }
}

// ---------------------------------------------------------------- after posting

void TF_ClassificacaoFinal::cds_RegistroAfterPost(db::RowSet &)
{
    vConfirmaTransacao = true;
    vCodigoBarraUSB.clear();
    cds_Registro.applyUpdates(-1);
    if (!vErro) {
        confereDestinoCamara();
        gravaMotivosDestino();
    }
}

void TF_ClassificacaoFinal::cds_RegistroAfterApplyUpdates(db::ClientDataSet &)
{
    // The address list back on the address just used, and its chamber.
    if (DBEditEnderecamento->isVisible() && cds_Endereco.isOpen()) {
        // Locating the address reloads the chamber panel through the list's scroll.
        if (db::isNull(vEndereco) || !campoEndereco->posiciona(vEndereco))
            abreCamara(valorSeAberto(cds_Endereco, QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
        campoEndereco->mostraAtual();
        if (CheckBoxEtiqueta->isChecked() && CheckBoxManual->isChecked())
            focaCracha();
    }
    // The occurrences of the side.
    if (pnlOcorrenciasQualidades->isVisible() && cds_OcorrenciaQualidade.isOpen()) {
        regras::GravacaoOcorrencias ocorrencias(Global_Library->DBXConnection, cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")), vBanda);
        cds_OcorrenciaQualidade.first();
        while (!cds_OcorrenciaQualidade.isEmpty()) {
            try {
                ocorrencias.grava(cds_OcorrenciaQualidade.value(QStringLiteral("ID_OCORRENCIA_QUALIDADE")),
                                  cds_OcorrenciaQualidade.value(QStringLiteral("BANDA")));
            } catch (...) {
                cds_OcorrenciaQualidade.remove();
                modeloOcorrencias->recarregar();
                throw;
            }
            cds_OcorrenciaQualidade.remove();
        }
        modeloOcorrencias->recarregar();
    }
    // The lists of the day now show this side.
    AtualizaListasClassificacao();
}

void TF_ClassificacaoFinal::cds_RegistroReconcileError(db::ClientDataSet &, const Erro &E, db::ClientDataSet::UpdateKind,
                                                       db::ClientDataSet::ReconcileAction &)
{
    // Another station saved this side first: as if it had not been found.
    if (dynamic_cast<const ErroRegistroAlterado *>(&E))
        Mensagem(QStringLiteral("Crachá inexistente ou Já foi Lido ! "), 0, true);
    else
        Mensagem(E.mensagem(), 10, true);
    vErro = true;
    // A side whose record the database refused is not classified: the
    // weighing, history and occurrences written for it go back with it.
    vConfirmaTransacao = false;
}

} // namespace korva::classificacao
