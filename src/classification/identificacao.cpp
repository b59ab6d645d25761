// Identifying a carcass side: reader packets, the badge field, command
// barcodes and the function keys of the classification screen.
#include "classification/consultas.h"
#include "classification/tf_classificacaofinal.h"
#include "db/erros.h"
#include "devices/portaleitor.h"
#include "dialogs/tf_verificasenha.h"
#include "regras/comandoleitor.h"
#include "regras/leituracodigo.h"
#include "regras/ordembandas.h"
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

namespace {
const QColor kFace(240, 240, 240);
} // namespace

// ---------------------------------------------------------------- record

void TF_ClassificacaoFinal::abreRegistro(const QString &cracha, const QString &bandaLida)
{
    m_crachaLocalizado.clear();
    cds_Registro.close();
    cds_Registro.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    cds_Registro.bind(QStringLiteral("CRACHA"), cracha, db::FieldType::String);
    cds_Registro.bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
    cds_Registro.bind(QStringLiteral("BANDA"), bandaLida, db::FieldType::String);
    cds_Registro.open();
}

void TF_ClassificacaoFinal::RecarregaEspecies()
{
    if (GeneroEditavel())
        return;
    abreEspecies(campoRegistro(QStringLiteral("ID_LOTE_ABATE")), Q_Parametros.confirmaGenero(),
                 campoRegistro(QStringLiteral("SEXO")).toString());
    campoEspecie->posiciona(campoRegistro(QStringLiteral("ID_ESPECIE")));
    QApplication::processEvents();
}

// With the gender confirmed at the first point: the record's own class and its age bands.
static void recargaConfirmacaoGenero(TF_ClassificacaoFinal &t)
{
    if (t.Q_Parametros.informaGeneroPrimeiroPonto() != 1
        || t.Q_Parametros.confirmaGenero() != 1)
        return;
    const QVariant lote = t.cds_Registro.isEmpty() ? QVariant() : t.cds_Registro.value(QStringLiteral("ID_LOTE_ABATE"));
    t.cds_Especie.bind(QStringLiteral("ID_LOTE_ABATE"), db::isNull(lote) ? QVariant(0) : lote, db::FieldType::Float);
    t.cds_Especie.bind(QStringLiteral("CODIGO_EMPRESA"), t.v_DEFAULT_COMPANY, db::FieldType::Integer);
    t.cds_Especie.bind(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 1, db::FieldType::Integer);
    t.cds_Especie.bind(QStringLiteral("SEXO"),
                       t.cds_Registro.isEmpty() ? QStringLiteral("M") : t.cds_Registro.value(QStringLiteral("SEXO")).toString(),
                       db::FieldType::String);
    t.cds_Especie.open();
    if (!t.cds_Registro.isEmpty())
        t.campoEspecie->posiciona(t.cds_Registro.value(QStringLiteral("ID_ESPECIE")));
    t.cds_Idade.bind(QStringLiteral("ID_ESPECIE"), t.cds_Especie.isEmpty() ? QVariant(0) : t.cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")),
                     db::FieldType::Float);
    t.cds_Idade.open();
}

// ---------------------------------------------------------------- serial reader

void TF_ClassificacaoFinal::DataPacketLeitorPacket(const QString &pacote)
{
    const QString codigo = filtraCodigo(pacote);
    if (codigo.isEmpty())
        return; // noise: nothing to read
    if (ehComando(codigo)) {
        ExecutaComandoLeitor(pacote.toUpper());
        return;
    }
    const bool metodoC = Q_Parametros.metodoC();
    const CodigoEtiqueta lido = interpretaCodigo(codigo, metodoC, cxDateEditDataAbate->text());
    if (lido.cracha.isEmpty())
        return;
    // A badge is identified wherever the focus is (only method "C" field
    // codes work on the item shown): a read the operator made is never lost.
    // The badge field may not report the focus even then (the window is not
    // active yet after a box closed): the read is identified all the same.
    const bool codigoDeCampo = lido.cracha.size() == 6;
    const bool identifica = !codigoDeCampo || EditCracha->hasFocus();
    if (identifica && !EditCracha->hasFocus()) {
        escondeListas();
        EditCracha->setFocus();
    }
    if (identifica) {
        QScopedValueRollback<bool> identificando(m_identificando, true);
        EditCracha->setText(codigo.trimmed());
        vBanda = metodoC ? QStringLiteral("AB") : bandaDoCodigo(EditCracha->text().trimmed());
        abreRegistro(lido.cracha.trimmed(), vBanda);
        RecarregaEspecies();
        recargaConfirmacaoGenero(*this);
        AplicaClassificacaoAutomatica();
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
        cds_Registro.edit();
        m_crachaLocalizado = EditCracha->text().trimmed();
        if (!CheckBoxEtiqueta->isChecked()) {
            DBEditEspecie->setFocus();
            return;
        }
        if (Q_Parametros.confirmaGenero() == 0)
            B_GravaClick();
    }
    // Field codes: only method "C" makes six-character badges.
    if (lido.cracha.size() == 6) {
        const QChar item = lido.cracha.at(0);
        const QString chave = lido.cracha.mid(2, 4);
        struct Campo {
            QChar c;
            const char *tabela, *chave;
            QLineEdit *caixa_;
        };
        const Campo campos[] = {{u'1', "KORVA_PEC.ESPECIE_GADO", "ID_ESPECIE_GADO", DBEditEspecie},
                                {u'2', "KORVA_PEC.TIPIFICACAO_GADO", "ID_TIPIFICACAO_GADO", DBEditTipificacao},
                                {u'3', "KORVA_PEC.QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA", DBEditQualidade},
                                {u'4', "KORVA_PEC.TIPIFICACAO_CARCACA", "ID_TIPIFICACAO_CARCACA", DBEdiTipificacaoCarcaca}};
        for (const Campo &c : campos)
            if (item == c.c)
                c.caixa_->setText(Global_Library->BuscaCampo(QString::fromLatin1(c.tabela), QStringLiteral("DESCRICAO"),
                                                             QString::fromLatin1(c.chave), QString(), chave.toInt())
                                      .toString());
        if (item == u'9')
            B_GravaClick();
    }
}

// ---------------------------------------------------------------- badge field

void TF_ClassificacaoFinal::IdentificaCarcaca()
{
    QScopedValueRollback<bool> identificando(m_identificando, true);
    const bool metodoC = Q_Parametros.metodoC();
    QString cracha;
    if (!metodoC) {
        EditCracha->setText(completaDigitado(EditCracha->text()));
        const QString campo = EditCracha->text().trimmed();
        cracha = campo.left(4);
        if (!cracha.isEmpty())
            vBanda = bandaDoCodigo(campo);
    } else {
        cracha = EditCracha->text().trimmed();
        vBanda = QStringLiteral("AB");
    }
    if (cracha.isEmpty()) {
        focaCracha();
        return;
    }
    if (!metodoC) {
        bool numero = false;
        const int n = cracha.toInt(&numero);
        if (!numero)
            throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(cracha));
        cracha = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    }
    abreRegistro(cracha, vBanda);
    RecarregaEspecies();
    recargaConfirmacaoGenero(*this);
    AplicaClassificacaoAutomatica();
    if (!cds_Registro.isEmpty()) {
        cds_Registro.edit();
        m_crachaLocalizado = EditCracha->text().trimmed();
        if (DBEditEnderecamento->isVisible() && !DBEditEnderecamento->text().isEmpty())
            abreCamara(cds_Endereco.isOpen() ? cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")) : QVariant());
        if (CheckBoxEtiqueta->isChecked() && Q_Parametros.confirmaGenero() == 0)
            B_GravaClick();
    } else {
        Global_Library->GravaLogAuditoria(EditCracha->text(), QVariant(), QVariant());
        Mensagem(QStringLiteral("Crachá inexistente ou Já foi Lido ! "), 0, true);
    }
    focaCracha();
}

bool TF_ClassificacaoFinal::PermiteDigitacaoManual(const QString &usuario)
{
    db::Query q(Global_Library->DBXConnection, sql::PermiteDigitacaoManual);
    q.bind(QStringLiteral("USUARIO"), usuario, db::FieldType::String);
    const QVariant v = q.scalar();
    return !db::isNull(v) && v.toInt() == 1;
}

void TF_ClassificacaoFinal::ValidaSequenciaBanda()
{
    if (!Q_Parametros.porBanda() || !Q_Parametros.validaBanda())
        return;
    abreListasClassificacao();
    UltimoLado ultimo;
    if (!CDS_CarcacasClassificadas.isEmpty()) {
        CDS_CarcacasClassificadas.first();
        ultimo = {CDS_CarcacasClassificadas.value(QStringLiteral("BANDA")).toString(),
                  CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE"))};
    } else {
        ultimo = ultimoLadoPesado(Global_Library->DBXConnection, v_DEFAULT_COMPANY, dataAbate(), difFlag());
    }
    const QString erro = ordemDasBandas(ultimo, campoRegistro(QStringLiteral("SEQUENCIA_ABATE")), vBanda);
    if (!erro.isEmpty())
        throw Erro(erro);
}

void TF_ClassificacaoFinal::ConfiguraModoLeitura()
{
    CheckBoxManual->setEnabled(true);
    pinta(EditCracha, EditCracha->palette().color(QPalette::Base), Qt::black, 35);
    B_Porta->setEnabled(false);
    if (parametroPeriferico.TerminalSemPortaSerial == 1 && !CheckBoxManual->isChecked()) {
        pinta(EditCracha, kFace, Qt::red, 20);
        EditCracha->setFixedHeight(62);
        EditCracha->setText(QStringLiteral("Terminal sem porta Serial. Permitido apenas Leitura Manual."));
        EditCracha->setReadOnly(false);
        return;
    }
    if (CheckBoxManual->isChecked()) {
        pinta(EditCracha, Qt::white, Qt::black, 35);
        EditCracha->setReadOnly(false);
        EditCracha->clear();
    } else if (parametroPeriferico.TipoLeitor != u"S") {
        pinta(EditCracha, kFace, Qt::black, 35);
        EditCracha->setReadOnly(false);
        EditCracha->clear();
        EditCracha->setFocus();
    } else {
        EditCracha->clear();
        pinta(EditCracha, kFace, Qt::black, 35);
        EditCracha->setReadOnly(true);
        EditCracha->setFocus();
        B_Porta->setEnabled(true);
    }
}

void TF_ClassificacaoFinal::CheckBoxManualClick(QObject *sender)
{
    if (sender == CheckBoxEtiqueta && Q_Parametros.confirmaGenero() == 1)
        Mensagem(QStringLiteral("Atenção Confimar Gênero na classificação está ativo é necessário bipar e etiqueta, confirmar o gênero e acionar o F9"),
                 8, true);
    if (CheckBoxManual->isEnabled()) {
        if (CheckBoxManual->isChecked() && solicita_senha_class_final == 1) {
            dialogs::TF_VerificaSenha login(this);
            login.exec();
            if (login.Conectou && PermiteDigitacaoManual(login.Usuario->text())) {
                ConfiguraModoLeitura();
            } else {
                if (login.Conectou)
                    ExibeMensagem(QStringLiteral("\rUsuário sem permissão para digitação manual de Crachá! \rVerifique as permissões no cadastro de funcionário!"),
                                  18, true);
                CheckBoxManual->setChecked(false);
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
    const bool permitido = (Key >= u'0' && Key <= u'9') || Key == u'A' || Key == u'B' || Key == u'a' || Key == u'b'
        || Key == QChar(8) || Key == QChar(3) || Key == QChar(22) || Key == QChar(24);
    if (!permitido && vCodigoBarraUSB.isEmpty()) {
        Key = QChar();
        return;
    }
    if (Key == u'a' || Key == u'b')
        Key = Key.toUpper();
    if (!CheckBoxManual->isChecked() && !TimerLeitorUSB->isActive())
        TimerLeitorUSB->start(); // counts from the first character of the burst
}

void TF_ClassificacaoFinal::EditCrachaKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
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
    if (!ui::entradaTexto(this, QStringLiteral("Alteração Data Abate"), QStringLiteral("Data Abate:"), resposta) || resposta.isEmpty())
        return;
    const QDate d = converteData(resposta);
    cxDateEditDataAbate->setDate(d.isValid() ? d : db::fromDelphiDate(Global_Library->DataHoraServidor()).date());
    // What the screen shows and prints belongs to the day in the box.
    AtualizaListasClassificacao();
    if (cds_Endereco.isOpen())
        abreEndereco();
    if (vImpressaoEtq)
        ConfiguraImpressaoEtiquetas();
}

void TF_ClassificacaoFinal::TimerLeitorUSBTimer()
{
    if (CheckBoxManual->isChecked() || parametroPeriferico.TipoLeitor == u"S")
        return;
    if (Q_Parametros.confirmaGenero() == 0)
        EditCracha->clear();
    TimerLeitorUSB->stop();
}

// ---------------------------------------------------------------- keys

void TF_ClassificacaoFinal::FormKeyPress(QChar &Key)
{
    if ((Key == u'x' || Key == u'X') && !vCodigoBarraUSB.startsWith(u'X')) {
        vCodigoBarraUSB = Key;
        Key = QChar();
        return;
    }
    if (!vCodigoBarraUSB.isEmpty()) {
        if (Key == QChar(13)) {
            const QString comando = vCodigoBarraUSB.toUpper();
            vCodigoBarraUSB.clear();
            ExecutaComandoLeitor(comando);
        } else {
            vCodigoBarraUSB += Key;
        }
        Key = QChar();
        return;
    }
    if (Key.isDigit() && !EditCracha->hasFocus())
        EditCracha->setFocus();
    TCF_Single_Form7::FormKeyPress(Key);
}

void TF_ClassificacaoFinal::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    teclasDeFuncao(Key, Shift);
    // The badge field's own key-down runs right after the form's.
    if (Key != 0 && EditCracha->hasFocus())
        EditCrachaKeyDown(Key, Shift);
}

void TF_ClassificacaoFinal::teclasDeFuncao(int &Key, Qt::KeyboardModifiers Shift)
{
    const bool semModificador = !(Shift & (Qt::AltModifier | Qt::ControlModifier));
    const QVariant lote = campoRegistro(QStringLiteral("ID_LOTE_ABATE"));
    switch (Key) {
    case Qt::Key_F2:
        if (!semModificador)
            return;
        CheckBoxManual->setChecked(!CheckBoxManual->isChecked());
        CheckBoxManualClick(CheckBoxManual);
        Key = 0;
        return;
    case Qt::Key_F3:
        focaCracha();
        Key = 0;
        return;
    case Qt::Key_F4:
        CheckBoxEtiqueta->setChecked(!CheckBoxEtiqueta->isChecked());
        CheckBoxManualClick(CheckBoxEtiqueta);
        Key = 0;
        return;
    case Qt::Key_F5:
        if (DBLookupComboBox1->isVisible() && !CheckBoxEtiqueta->isChecked()) {
            DBEditEspecie->setFocus();
            DBLookupComboBox1->hide();
        } else if (GeneroEditavel()) {
            DBLookupComboBox1->show();
            if (!cds_Especie.isOpen()) {
                const bool comRegistro = !db::isNull(lote);
                abreEspecies(lote, comRegistro ? Q_Parametros.confirmaGenero() : 0,
                             comRegistro ? campoRegistro(QStringLiteral("SEXO")).toString() : QStringLiteral("M"));
            }
            DBLookupComboBox1->setFocus();
        } else {
            DBLookupComboBox1->hide();
        }
        escondeListas(DBLookupComboBox1);
        Key = 0;
        return;
    case Qt::Key_F6:
        alternaLista(DBLookupComboBox2, DBEditTipificacao, [this] { if (!cds_Tipificacao.isOpen()) cds_Tipificacao.open(); });
        Key = 0;
        return;
    case Qt::Key_F7:
        alternaLista(DBLookupComboBox4, DBEdiTipificacaoCarcaca, [this] { if (!cds_TipificacaoCarcaca.isOpen()) cds_TipificacaoCarcaca.open(); });
        Key = 0;
        return;
    case Qt::Key_F8: {
        const int modo = Q_Parametros.classificacaoAutomatica();
        if (modo != 2) {
            if (!DBLookupComboBox3->isVisible() || CheckBoxEtiqueta->isChecked()) {
                DBLookupComboBox3->show();
                cds_Qualidade.open();
                DBLookupComboBox3->setFocus();
                escondeListas(DBLookupComboBox3);
            } else if (modo == 0) {
                DBEditQualidade->setFocus();
                DBLookupComboBox3->hide();
            }
        }
        Key = 0;
        return;
    }
    case Qt::Key_F9:
        if (B_Grava->isEnabled())
            B_Grava->click();
        Key = 0;
        return;
    case Qt::Key_F10:
        if (pnlIdade->isVisible()) {
            alternaLista(cmbIdade, edtIdade, [this] { abreIdade(cds_Especie.isOpen() ? cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")) : QVariant()); });
            Key = 0;
        }
        return;
    case Qt::Key_F11:
        if (Q_Parametros.usaEnderecamento()) {
            alternaLista(DBLookupComboBox5, DBEditEnderecamento, [this] { abreEndereco(); });
            Key = 0;
        }
        return;
    case Qt::Key_F12:
        if (pnlOcorrenciasQualidades->isVisible()) {
            if (Shift & Qt::AltModifier)
                cmbOcorrencia->setFocus();
            else
                cmbBanda->setFocus();
            Key = 0;
        }
        return;
    case Qt::Key_D:
        if ((Shift & Qt::ControlModifier) && (Shift & Qt::ShiftModifier)) {
            Key = 0;
            AlteraDataAbate();
        }
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------- commands

void TF_ClassificacaoFinal::ExecutaComandoLeitor(QString texto)
{
    const PrimeiroComando primeiro = primeiroComando(texto);
    if (executaPrimeiroComando(primeiro.comando))
        texto = texto.mid(primeiro.corte);
    executaSegundoComando(segundoComando(texto));
    vCodigoBarraUSB.clear();
}

// The pattern of F5..F11 for a command: show the list and focus it.
void TF_ClassificacaoFinal::comandoLista(QComboBox *lista, QWidget *caixa_, const std::function<void()> &abrir)
{
    if (lista->isVisible() && !CheckBoxEtiqueta->isChecked()) {
        abrir();
        caixa_->setFocus();
    } else {
        lista->show();
        abrir();
        lista->setFocus();
    }
    if (lista->isVisible() && lista->isEnabled())
        lista->setFocus();
}

// True when the command opened its list, so that the rest of the text is a key.
bool TF_ClassificacaoFinal::executaPrimeiroComando(ComandoLeitor comando)
{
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
    case ComandoLeitor::Especie: return comandoEspecie();
    case ComandoLeitor::Tipificacao:
        comandoLista(DBLookupComboBox2, DBEditTipificacao, [this] { if (!cds_Tipificacao.isOpen()) cds_Tipificacao.open(); });
        return true;
    case ComandoLeitor::TipificacaoCarcaca:
        comandoLista(DBLookupComboBox4, DBEdiTipificacaoCarcaca, [this] { if (!cds_TipificacaoCarcaca.isOpen()) cds_TipificacaoCarcaca.open(); });
        return true;
    case ComandoLeitor::Qualidade:
        comandoLista(DBLookupComboBox3, DBEditQualidade, [this] { if (!cds_Qualidade.isOpen()) cds_Qualidade.open(); });
        return true;
    case ComandoLeitor::Idade:
        if (!pnlIdade->isVisible())
            return false;
        comandoLista(cmbIdade, edtIdade, [this] { abreIdade(cds_Especie.isOpen() ? cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")) : QVariant()); });
        return true;
    case ComandoLeitor::Endereco:
        if (!Q_Parametros.usaEnderecamento())
            return false;
        comandoLista(DBLookupComboBox5, DBEditEnderecamento, [this] { abreEndereco(); });
        return true;
    }
    return false;
}

// "F2" and "F4": the check box toggles when it is enabled.
void TF_ClassificacaoFinal::alternaCaixa(QCheckBox *caixa_)
{
    if (!caixa_->isEnabled())
        return;
    caixa_->setChecked(!caixa_->isChecked());
    CheckBoxManualClick(caixa_);
}

// "F5": only while the species list can take the focus.
bool TF_ClassificacaoFinal::comandoEspecie()
{
    if (!DBLookupComboBox1->isVisible() || !DBLookupComboBox1->isEnabled())
        return false;
    const QVariant lote = campoRegistro(QStringLiteral("ID_LOTE_ABATE"));
    const int confirmar = Q_Parametros.confirmaGenero();
    const QString sexo = campoRegistro(QStringLiteral("SEXO")).toString();
    auto abrir = [&] {
        if (GeneroEditavel() && !cds_Especie.isOpen())
            abreEspecies(lote, confirmar, sexo);
    };
    bool cortou = false;
    if (!CheckBoxEtiqueta->isChecked()) {
        abrir();
        DBEditEspecie->setFocus();
    } else if (GeneroEditavel()) {
        cortou = true;
        abrir();
        DBLookupComboBox1->setFocus();
    }
    if (DBLookupComboBox1->isVisible())
        DBLookupComboBox1->setFocus();
    return cortou;
}

void TF_ClassificacaoFinal::executaSegundoComando(const SegundoComando &s)
{
    switch (s.comando) {
    case ComandoFinal::AtivaExclusao:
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
            cmbBanda->setCurrentIndex(i >= 0 ? i : 0);
            banda = cmbBanda->currentText();
        }
        return;
    case ComandoFinal::AdicionaOcorrencia:
        if (pnlOcorrenciasQualidades->isVisible()) {
            cmbOcorrencia->setFocus();
            if (cds_Ocorrencia.isOpen() && cds_Ocorrencia.locate(QStringLiteral("CODIGO"), s.argumento)) {
                campoOcorrencia->mostraAtual();
                btnAdicionarOcorrenciaClick();
            } else {
                Mensagem(QStringLiteral("Atenção! Código Ocorrência não localizado. Por vafor verifique."), 10, true);
            }
        }
        return;
    case ComandoFinal::FocaCracha:
        if (EditCracha->isVisible() && EditCracha->isEnabled()) {
            EditCracha->setFocus();
            return;
        }
        break;
    case ComandoFinal::Localiza: break;
    }
    localizaNaLista(s.valor);
}

// The value in the key column of the focused drop-down list (partial, any case).
void TF_ClassificacaoFinal::localizaNaLista(const QString &valor)
{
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
        if (l.lista == DBLookupComboBox1 && !GeneroEditavel())
            continue;
        if (l.campo->lista()->locate(l.campo->campoChave(), valor, true, true))
            l.campo->mostraAtual();
    }
}

} // namespace korva::classificacao
