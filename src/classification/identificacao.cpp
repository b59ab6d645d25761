// Identifying a carcass side: reader packets, the badge field, command
// barcodes and the function keys of the classification screen.
#include "classification/tf_classificacaofinal.h"
#include "db/erros.h"
#include "devices/portaleitor.h"
#include "dialogs/tf_verificasenha.h"
#include "regras/comandoleitor.h"
#include "regras/leituracodigo.h"
#include "regras/localizacaolado.h"
#include "regras/ordembandas.h"
#include "regras/teclas.h"
#include "regras/valores.h"
#include "session/globallibrary.h"
#include "ui/modelorowset.h"
#include "ui/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>

namespace korva::classificacao {

using namespace regras;

// ---------------------------------------------------------------- record

void TF_ClassificacaoFinal::RecarregaEspecies()
{
    // The species list is reloaded from the record only while the gender cannot be edited; while
    // it can, the operator's choice in the list is left untouched.
    if (GeneroEditavel())
        return;
    // The lot, the confirmation parameter and the sex all come from the located record, so the
    // list matches that record.
    abreEspecies(campoRegistro(QStringLiteral("ID_LOTE_ABATE")), Q_Parametros.confirmaGenero(),
                 campoRegistro(QStringLiteral("SEXO")).toString());
    campoEspecie->posiciona(campoRegistro(QStringLiteral("ID_ESPECIE")));
    // Lets pending events run before the caller goes on with the freshly positioned list.
    QApplication::processEvents();
}

// The side's record located, its lists and the automatic classification with it.
void TF_ClassificacaoFinal::localizaLado(const QString &cracha, const QString &bandaLida)
{
    // The record is opened first: every later step reads its fields (lot, sex, species).
    abreRegistro(cracha, bandaLida);
    RecarregaEspecies();
    // With the gender confirmed at the first point: the record's own class
    // (the list's afterOpen goes to it) and its age bands.
    if (Q_Parametros.informaGeneroPrimeiroPonto() == 1 && Q_Parametros.confirmaGenero() == 1) {
        abreEspecies(campoRegistro(QStringLiteral("ID_LOTE_ABATE")), 1, campoRegistro(QStringLiteral("SEXO")).toString());
        abreIdade(valorSeAberto(cds_Especie, QStringLiteral("ID_ESPECIE_GADO")));
    }
    // The automatic classification runs last, once the record and its lists are open.
    AplicaClassificacaoAutomatica();
}

// ---------------------------------------------------------------- serial reader

void TF_ClassificacaoFinal::DataPacketLeitorPacket(const QString &pacote)
{
    // The filtered code decides what the packet is; commands, though, are run on the whole packet,
    // upper-cased.
    const QString codigo = filtraCodigo(pacote);
    if (codigo.isEmpty())
        return; // noise: nothing to read
    if (ehComando(codigo)) {
        ExecutaComandoLeitor(pacote.toUpper());
        return;
    }
    const bool metodoC = Q_Parametros.metodoC();
    // Splits the code into the badge and the date text, reading it by method "C" or not; the date
    // box's text is passed along with it.
    const CodigoEtiqueta lido = interpretaCodigo(codigo, metodoC, cxDateEditDataAbate->text());
    if (lido.cracha.isEmpty())
        return;
    // A badge is identified wherever the focus is (only method "C" field
    // codes work on the item shown): a read the operator made is never lost.
    // The badge field may not report the focus even then (the window is not
    // active yet after a box closed): the read is identified all the same.
    const bool codigoDeCampo = lido.cracha.size() == 6;
    // For example, a six-character field code read while the species list has the focus is not
    // identified; it goes on to the field-code step below.
    const bool identifica = !codigoDeCampo || EditCracha->hasFocus();
    // The open lists are hidden before the focus moves, so none stays dropped down over the badge
    // field.
    if (identifica && !EditCracha->hasFocus()) {
        escondeListas();
        EditCracha->setFocus();
    }
    if (identifica) {
        // The flag is restored when this block ends, including by the early returns below.
        QScopedValueRollback<bool> identificando(m_identificando, true);
        EditCracha->setText(codigo.trimmed());
        // The side is taken from the text now in the field, before the record is located with it.
        vBanda = metodoC ? QStringLiteral("AB") : bandaDoCodigo(EditCracha->text().trimmed());
        localizaLado(lido.cracha.trimmed(), vBanda);
        // The record is located before the date is checked, so a refused date still leaves the
        // record open, but not in edit.
        const QDate data = converteData(lido.textoData);
        if (!data.isValid()) {
            // Like the reader's other refusals, it closes by itself.
            ExibeMensagem(QStringLiteral("Data inválida"), 18, true);
            return;
        }
        if (data != dataAbate()) {
            Mensagem(QStringLiteral("Data da Etiqueta Inválida: ") + lido.textoData, 0, true);
            return;
        }
        if (cds_Registro.isEmpty()) {
            Mensagem(QStringLiteral("Crachá inexistente ou Já foi Lido ! "), 0, true);
            focaCracha();
            return;
        }
        // Only a located side is put in edit; B_GravaClick's checks compare m_crachaLocalizado
        // with the field so that the same badge is not identified twice.
        cds_Registro.edit();
        m_crachaLocalizado = EditCracha->text().trimmed();
        // Without automatic printing the operator goes on classifying, starting from the species
        // box.
        if (!CheckBoxEtiqueta->isChecked()) {
            DBEditEspecie->setFocus();
            return;
        }
        // Automatic printing without gender confirmation saves the side right after it is read.
        if (Q_Parametros.confirmaGenero() == 0)
            B_GravaClick();
    }
    // Field codes: only method "C" makes six-character badges.
    const CodigoCampo campo = codigoCampo(lido.cracha);
    // Indexed directly by campo.item, so its order follows the item values; slot 0 holds no box.
    QLineEdit *const caixas[] = {nullptr, DBEditEspecie, DBEditTipificacao, DBEditQualidade, DBEdiTipificacaoCarcaca};
    if (campo.item == CodigoCampo::Grava)
        B_GravaClick();
    else if (campo.item != CodigoCampo::Nenhum)
        caixas[campo.item]->setText(campo.descricao);
}

// ---------------------------------------------------------------- badge field

void TF_ClassificacaoFinal::IdentificaCarcaca()
{
    // Guards the whole identification; the flag goes back to its previous value on every exit,
    // including a throw.
    QScopedValueRollback<bool> identificando(m_identificando, true);
    const bool metodoC = Q_Parametros.metodoC();
    // Outside method "C" the typed text is completed and written back, so the field shows what is
    // looked up.
    if (!metodoC)
        EditCracha->setText(completaDigitado(EditCracha->text()));
    const LadoDigitado lado = ladoDigitado(EditCracha->text().trimmed(), metodoC);
    // A text that gives no side keeps the side of the previous read in vBanda.
    if (!lado.banda.isEmpty())
        vBanda = lado.banda;
    // Nothing to identify: only the focus returns to the field.
    if (lado.cracha.isEmpty()) {
        focaCracha();
        return;
    }
    // The error is thrown after the side is stored; the caller receives it as an Erro.
    if (!lado.erro.isEmpty())
        throw Erro(lado.erro);
    localizaLado(lado.cracha, vBanda);
    if (!cds_Registro.isEmpty()) {
        cds_Registro.edit();
        m_crachaLocalizado = EditCracha->text().trimmed();
        // With an address shown, the chamber panel follows the address list's current row, or gets
        // no address when that list is closed.
        if (DBEditEnderecamento->isVisible() && !DBEditEnderecamento->text().isEmpty())
            abreCamara(cds_Endereco.isOpen() ? cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")) : QVariant());
        // Automatic printing without gender confirmation saves at once; inside a running save,
        // B_GravaClick's m_gravando guard stops it from starting again.
        if (CheckBoxEtiqueta->isChecked() && Q_Parametros.confirmaGenero() == 0)
            B_GravaClick();
    } else {
        // Failed lookups are audited too, with no lot or record.
        Global_Library->GravaLogAuditoria(EditCracha->text(), QVariant(), QVariant());
        Mensagem(QStringLiteral("Crachá inexistente ou Já foi Lido ! "), 0, true);
    }
    focaCracha();
}

bool TF_ClassificacaoFinal::PermiteDigitacaoManual(const QString &usuario)
{
    // The permission is read from the database for the user who logged in.
    return permiteDigitacaoManual(Global_Library->DBXConnection, usuario);
}

void TF_ClassificacaoFinal::ValidaSequenciaBanda()
{
    // Runs only when classifying by side with side validation on; it is called inside the guarded
    // posting, so a throw here becomes a message and a rollback.
    if (!Q_Parametros.porBanda() || !Q_Parametros.validaBanda())
        return;
    abreListasClassificacao();
    UltimoLado ultimo;
    // The previous side is the first row of the classified list; with that list empty it is read
    // from the day's last weighed side for the company and the DIF flag.
    if (!CDS_CarcacasClassificadas.isEmpty()) {
        CDS_CarcacasClassificadas.first();
        ultimo = {CDS_CarcacasClassificadas.value(QStringLiteral("BANDA")).toString(),
                  CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE"))};
    } else {
        ultimo = ultimoLadoPesado(Global_Library->DBXConnection, v_DEFAULT_COMPANY, dataAbate(), difFlag());
    }
    // An empty text means the order of sides is accepted; anything else is thrown as the error.
    const QString erro = ordemDasBandas(ultimo, campoRegistro(QStringLiteral("SEQUENCIA_ABATE")), vBanda);
    if (!erro.isEmpty())
        throw Erro(erro);
}

void TF_ClassificacaoFinal::ConfiguraModoLeitura()
{
    // The mode follows three inputs: a terminal without a serial port, the manual box and the
    // reader type.
    mostraModoLeitura(modoLeitura(parametroPeriferico.TerminalSemPortaSerial == 1, CheckBoxManual->isChecked(),
                                  parametroPeriferico.TipoLeitor));
}

void TF_ClassificacaoFinal::CheckBoxManualClick(QObject *sender)
{
    // The warning appears when automatic printing is toggled while gender confirmation is on.
    if (sender == CheckBoxEtiqueta && Q_Parametros.confirmaGenero() == 1)
        Mensagem(QStringLiteral("Atenção Confimar Gênero na classificação está ativo é necessário bipar e etiqueta, confirmar o gênero e acionar o F9"),
                 8, true);
    // A disabled manual box changes no mode; only the focus returns.
    if (CheckBoxManual->isEnabled()) {
        if (CheckBoxManual->isChecked() && solicita_senha_class_final == 1) {
            dialogs::TF_VerificaSenha login(this);
            login.exec();
            // Manual typing needs both a successful login and the user's permission.
            if (login.Conectou && PermiteDigitacaoManual(login.Usuario->text())) {
                ConfiguraModoLeitura();
            } else {
                // A cancelled login gets no message; a login without permission does.
                if (login.Conectou)
                    ExibeMensagem(QStringLiteral("\rUsuário sem permissão para digitação manual de Crachá! \rVerifique as permissões no cadastro de funcionário!"),
                                  18, true);
                CheckBoxManual->setChecked(false);
                // The second call sees the box unchecked, takes the branch without a password and
                // ends there.
                CheckBoxManualClick(CheckBoxManual); // back to the reader's mode
            }
        } else {
            ConfiguraModoLeitura();
        }
    }
    focaCracha();
}

void TF_ClassificacaoFinal::EditCrachaKeyPress(QChar &Key)
{
    // Keys the badge does not accept are dropped, except while a command is being collected in
    // vCodigoBarraUSB.
    if (!teclaDoCracha(Key) && vCodigoBarraUSB.isEmpty()) {
        Key = QChar();
        return;
    }
    if (Key == u'a' || Key == u'b')
        Key = Key.toUpper();
    // The timer starts only if it is not already running, so it measures from the burst's first
    // key; an Enter stops it.
    if (!CheckBoxManual->isChecked() && !TimerLeitorUSB->isActive())
        TimerLeitorUSB->start(); // counts from the first character of the burst
}

void TF_ClassificacaoFinal::EditCrachaKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // With reader type "L" and no manual typing, Ctrl+V is swallowed and the clipboard emptied, so
    // a badge cannot be pasted into the field.
    if (parametroPeriferico.TipoLeitor == u"L" && !CheckBoxManual->isChecked() && Key == Qt::Key_V
        && (Shift & Qt::ControlModifier)) {
        if (!QApplication::clipboard()->text().isEmpty())
            QApplication::clipboard()->clear();
        Key = 0;
        return;
    }
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        // The read is complete: nothing is left for the reader's clean-up.
        TimerLeitorUSB->stop();
        // A terminal without a serial port in reader mode identifies nothing on Enter here.
        if (parametroPeriferico.TerminalSemPortaSerial == 1 && !CheckBoxManual->isChecked())
            return;
        IdentificaCarcaca();
        // The Enter was the badge's: it does not move the focus on, so the
        // next read finds the badge field (a command being collected keeps it).
        if (vCodigoBarraUSB.isEmpty())
            Key = 0;
    }
}

void TF_ClassificacaoFinal::AlteraDataAbate()
{
    QString resposta;
    // A cancelled or empty answer leaves the date as it is.
    if (!ui::entradaTexto(this, QStringLiteral("Alteração Data Abate"), QStringLiteral("Data Abate:"), resposta) || resposta.isEmpty())
        return;
    const QDate d = converteData(resposta);
    // Text that is not a date sets the server's current date instead.
    cxDateEditDataAbate->setDate(d.isValid() ? d : db::fromDelphiDate(Global_Library->DataHoraServidor()).date());
    // What the screen shows and prints belongs to the day in the box.
    AtualizaListasClassificacao();
    // The address list is reopened only if it was open, for the new day.
    if (cds_Endereco.isOpen())
        abreEndereco();
    etiquetas->reconfigura();
}

void TF_ClassificacaoFinal::TimerLeitorUSBTimer()
{
    // In manual mode or with reader type "S" the field is left alone.
    if (CheckBoxManual->isChecked() || parametroPeriferico.TipoLeitor == u"S")
        return;
    // The burst's leftover text is cleared only without gender confirmation, since with it the
    // badge must stay for the confirmation.
    if (Q_Parametros.confirmaGenero() == 0)
        EditCracha->clear();
    TimerLeitorUSB->stop();
}

// ---------------------------------------------------------------- keys

void TF_ClassificacaoFinal::FormKeyPress(QChar &Key)
{
    // coletaComando adds the key to the command buffer; at the end key the buffer is emptied by
    // the exchange before its text runs.
    const TeclaComando tecla = coletaComando(vCodigoBarraUSB, Key);
    if (tecla == TeclaComando::Fim)
        ExecutaComandoLeitor(std::exchange(vCodigoBarraUSB, QString()).toUpper());
    // Every key taken by the command collection is swallowed.
    if (tecla != TeclaComando::Livre) {
        Key = QChar();
        return;
    }
    if (Key.isDigit() && !EditCracha->hasFocus())
        EditCracha->setFocus();
    TCF_Single_Form7::FormKeyPress(Key);
}

void TF_ClassificacaoFinal::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // A function key that is handled comes back as 0, so the badge field's key-down below does not
    // see it.
    teclasDeFuncao(Key, Shift);
    // The badge field's own key-down runs right after the form's.
    if (Key != 0 && EditCracha->hasFocus())
        EditCrachaKeyDown(Key, Shift);
}

void TF_ClassificacaoFinal::teclasDeFuncao(int &Key, Qt::KeyboardModifiers Shift)
{
    // regras/teclas says which key does what; false leaves the key to the field.
    if (executaTecla(teclaDeFuncao(Key, Shift)))
        Key = 0;
}

bool TF_ClassificacaoFinal::executaTecla(Tecla tecla)
{
    switch (tecla) {
    case Tecla::Nenhuma: return false;
    // F2 and F4 toggle even a disabled box; only the reader commands check whether it is enabled.
    case Tecla::Manual: return alterna(CheckBoxManual);
    case Tecla::FocaCracha: focaCracha(); return true;
    case Tecla::ImpressaoAutomatica: return alterna(CheckBoxEtiqueta);
    case Tecla::Especie: alternaEspecie([this] { return GeneroEditavel(); }, abreItem(tecla)); return true;
    case Tecla::Tipificacao:
    case Tecla::TipificacaoCarcaca: return alternaItem(tecla);
    case Tecla::Qualidade:
        alternaQualidade(Q_Parametros.classificacaoAutomatica(), [this] { cds_Qualidade.open(); });
        return true;
    // The key is taken whether or not the button is enabled.
    case Tecla::Grava: if (B_Grava->isEnabled()) B_Grava->click(); return true;
    // With the panel hidden the key returns false and is left to the field.
    case Tecla::Idade: return pnlIdade->isVisible() && alternaItem(tecla);
    case Tecla::Endereco: return Q_Parametros.usaEnderecamento() && alternaItem(tecla);
    case Tecla::BandaOcorrencia:
    case Tecla::ListaOcorrencia:
        // Without the occurrence panel the key stays with the field.
        if (!pnlOcorrenciasQualidades->isVisible())
            return false;
        (tecla == Tecla::ListaOcorrencia ? cmbOcorrencia : cmbBanda)->setFocus();
        return true;
    case Tecla::DataAbate: AlteraDataAbate(); return true;
    }
    return false;
}

// How each item's list opens (the form class knows its drop-down list and box).
std::function<void()> TF_ClassificacaoFinal::abreItem(Tecla item)
{
    // Each lambda opens its item's dataset only when needed; the list toggling calls it.
    switch (item) {
    case Tecla::Especie:
        return [this] {
            const QVariant lote = campoRegistro(QStringLiteral("ID_LOTE_ABATE"));
            // With no side located, the lot is null and the species are opened with parameter 0
            // and sex "M".
            const bool comRegistro = !db::isNull(lote);
            if (!cds_Especie.isOpen())
                abreEspecies(lote, comRegistro ? Q_Parametros.confirmaGenero() : 0,
                             comRegistro ? campoRegistro(QStringLiteral("SEXO")).toString() : QStringLiteral("M"));
        };
    case Tecla::Tipificacao: return [this] { if (!cds_Tipificacao.isOpen()) cds_Tipificacao.open(); };
    case Tecla::TipificacaoCarcaca: return [this] { if (!cds_TipificacaoCarcaca.isOpen()) cds_TipificacaoCarcaca.open(); };
    case Tecla::Qualidade: return [this] { if (!cds_Qualidade.isOpen()) cds_Qualidade.open(); };
    case Tecla::Idade:
        // The age bands follow the species list's current row, or get none when that list is
        // closed.
        return [this] { abreIdade(cds_Especie.isOpen() ? cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")) : QVariant()); };
    // Any other item is the address, reopened each time.
    default: return [this] { abreEndereco(); };
    }
}

bool TF_ClassificacaoFinal::alternaItem(Tecla item)
{
    // itemLista gives the item's drop-down list and box; the two are read from separate calls.
    alternaLista(itemLista(item).lista, itemLista(item).caixa, abreItem(item));
    return true;
}

bool TF_ClassificacaoFinal::comandoItem(Tecla item)
{
    comandoLista(itemLista(item).lista, itemLista(item).caixa, abreItem(item));
    return true;
}

// F2 and F4 toggle their box whether it is enabled or not (the commands only when it is).
bool TF_ClassificacaoFinal::alterna(QCheckBox *caixa_)
{
    // The box's handler is called directly, so the reading mode and the password check follow the
    // toggle.
    caixa_->setChecked(!caixa_->isChecked());
    CheckBoxManualClick(caixa_);
    return true;
}

// ---------------------------------------------------------------- commands

void TF_ClassificacaoFinal::ExecutaComandoLeitor(QString texto)
{
    // The text is cut only when the first command opened a list, so the rest can be read as a key
    // for that list.
    const PrimeiroComando primeiro = primeiroComando(texto);
    if (executaPrimeiroComando(primeiro.comando))
        texto = texto.mid(primeiro.corte);
    executaSegundoComando(segundoComando(texto));
    // The buffer is emptied after every command, including those that come from the serial reader.
    vCodigoBarraUSB.clear();
}

// True when the command opened its list, so that the rest of the text is a key.
bool TF_ClassificacaoFinal::executaPrimeiroComando(ComandoLeitor comando)
{
    // Buttons are clicked only when enabled and visible; "Sair" is clicked without that check.
    auto clique = [](QToolButton *b) {
        if (b->isEnabled() && b->isVisible())
            b->click();
    };
    switch (comando) {
    case ComandoLeitor::Nenhum: return false;
    case ComandoLeitor::Sair: B_Sair->click(); return false;
    case ComandoLeitor::Configurar: clique(B_Porta); return false;
    case ComandoLeitor::UltimaEtiqueta: clique(b_UltimaEtiqueta); return false;
    case ComandoLeitor::EtiquetaBranco: clique(b_EtiquetaBranco); return false;
    case ComandoLeitor::SegundaVia: clique(b_SegundaVia); return false;
    case ComandoLeitor::Manual: alternaCaixa(CheckBoxManual); return false;
    case ComandoLeitor::ImpressaoAutomatica: alternaCaixa(CheckBoxEtiqueta); return false;
    case ComandoLeitor::Grava: clique(B_Grava); return false;
    case ComandoLeitor::Especie: {
        // Lot and sex are read before the list is asked for, from the record located at that
        // moment.
        const QVariant lote = campoRegistro(QStringLiteral("ID_LOTE_ABATE"));
        const QString sexo = campoRegistro(QStringLiteral("SEXO")).toString();
        return comandoEspecie([this] { return GeneroEditavel(); }, [&] {
            if (GeneroEditavel() && !cds_Especie.isOpen())
                abreEspecies(lote, Q_Parametros.confirmaGenero(), sexo);
        });
    }
    case ComandoLeitor::Tipificacao: return comandoItem(Tecla::Tipificacao);
    case ComandoLeitor::TipificacaoCarcaca: return comandoItem(Tecla::TipificacaoCarcaca);
    case ComandoLeitor::Qualidade: return comandoItem(Tecla::Qualidade);
    // Age and address commands do nothing, returning false, while their rows are not in use.
    case ComandoLeitor::Idade: return pnlIdade->isVisible() && comandoItem(Tecla::Idade);
    case ComandoLeitor::Endereco: return Q_Parametros.usaEnderecamento() && comandoItem(Tecla::Endereco);
    }
    return false;
}

// "F2" and "F4": the check box toggles when it is enabled.
void TF_ClassificacaoFinal::alternaCaixa(QCheckBox *caixa_)
{
    if (caixa_->isEnabled())
        alterna(caixa_);
}

void TF_ClassificacaoFinal::executaSegundoComando(const SegundoComando &s)
{
    switch (s.comando) {
    case ComandoFinal::AtivaExclusao:
        // The occurrence delete mode is switched only when it is not already in the state asked
        // for.
        if (pnlOcorrenciasQualidades->isVisible() && !ModoExclusaoOcorrenciaAtivo)
            ativaDesativaModoExclusaoOcorrencia(true);
        return;
    case ComandoFinal::DesativaExclusao:
        if (pnlOcorrenciasQualidades->isVisible() && ModoExclusaoOcorrenciaAtivo)
            ativaDesativaModoExclusaoOcorrencia(false);
        return;
    case ComandoFinal::BandaOcorrencia:
        if (pnlOcorrenciasQualidades->isVisible()) {
            cmbBanda->setFocus();
            const int i = cmbBanda->findText(s.argumento);
            // A side text not in the list selects the first entry, and banda takes whatever is
            // shown.
            cmbBanda->setCurrentIndex(i >= 0 ? i : 0);
            banda = cmbBanda->currentText();
        }
        return;
    case ComandoFinal::AdicionaOcorrencia:
        if (pnlOcorrenciasQualidades->isVisible()) {
            cmbOcorrencia->setFocus();
            // The occurrence is found by its code, shown, then added as if its button had been
            // clicked.
            if (cds_Ocorrencia.isOpen() && cds_Ocorrencia.locate(QStringLiteral("CODIGO"), s.argumento)) {
                campoOcorrencia->mostraAtual();
                btnAdicionarOcorrenciaClick();
            } else {
                Mensagem(QStringLiteral("Atenção! Código Ocorrência não localizado. Por vafor verifique."), 10, true);
            }
        }
        return;
    case ComandoFinal::FocaCracha:
        // When the badge field cannot take the focus, the value goes to the focused list as a key
        // instead.
        if (EditCracha->isVisible() && EditCracha->isEnabled()) {
            EditCracha->setFocus();
            return;
        }
        break;
    case ComandoFinal::Localiza: break;
    }
    // Reached only by Localiza and by a FocaCracha the field could not take; every other command
    // returns above.
    localizaNaLista(s.valor);
}

// The value in the key column of the focused drop-down list (partial, any case).
void TF_ClassificacaoFinal::localizaNaLista(const QString &valor)
{
    // Only the list that has the focus is searched, and only when its dataset is open.
    QWidget *foco = QApplication::focusWidget();
    const struct {
        QComboBox *lista;
        CampoLista *campo;
    } listas[] = {{DBLookupComboBox1, campoEspecie.get()},       {DBLookupComboBox2, campoTipificacao.get()},
                  {DBLookupComboBox4, campoTipificacaoCarcaca.get()}, {DBLookupComboBox3, campoQualidade.get()},
                  {cmbIdade, campoIdade.get()},                  {DBLookupComboBox5, campoEndereco.get()}};
    for (const auto &l : listas) {
        if (foco != l.lista || !l.campo->lista()->isOpen())
            continue;
        // The species list takes no key while the gender cannot be edited.
        if (l.lista == DBLookupComboBox1 && !GeneroEditavel())
            continue;
        // The display is moved only when a row is found.
        if (l.campo->lista()->locate(l.campo->campoChave(), valor, true, true))
            l.campo->mostraAtual();
    }
}

} // namespace korva::classificacao
