/*
 * Builds each dialog layout on a TF_Mensagem7 that lives on the stack for the call. Each function
 * sets texts and visibility, then runs the dialog modally through executar. executar's test path
 * chooses its answer mode from which widgets are visible.
 */
#include "dialogs/mensagens.h"

#include "dialogs/tf_mensagem7.h"
#include "ui/tnumedit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace korva::dialogs {

static void tamanhoFonte(QWidget *w, int fonte)
{
    // A size of zero or less keeps the widget's own font.
    if (fonte <= 0)
        return;
    QFont f = w->font();
    f.setPointSize(fonte);
    w->setFont(f);
}

void mostraAviso(QWidget *pai, const QString &texto, int fonte, bool autoFechar)
{
    TF_Mensagem7 m(pai);
    m.Panel1->setText(texto);
    tamanhoFonte(m.Panel1, fonte);
    m.autoFechar = autoFechar;
    m.executar();
}

void exibeMensagem(QWidget *pai, const QString &texto, int fonte, bool autoFechar)
{
    TF_Mensagem7 m(pai);
    // Hiding Panel1 makes executar treat this as exibeMensagem; the large label grows to 104
    // pixels to fill its place.
    m.Panel1->hide();
    m.lblMensagem->setFixedHeight(104);
    m.lblMensagem->setText(texto);
    tamanhoFonte(m.lblMensagem, fonte);
    m.lblMensagem->show();
    m.autoFechar = autoFechar;
    m.executar();
}

bool perguntaMensagem(QWidget *pai, const QString &texto)
{
    TF_Mensagem7 m(pai);
    m.lblMensagem2->setWordWrap(true);
    m.lblMensagem2->setText(texto);
    m.lblMensagem2->show();
    // Cancel shown with the list hidden is what makes executar treat this as a question.
    m.ComboBox1->hide();
    m.edtSeq->hide();
    m.btnCancelar->show();
    m.executar();
    return m.vConfirmado;
}

QString escolhePortaImpressora(QWidget *pai)
{
    TF_Mensagem7 m(pai);
    m.Panel1->setText(QStringLiteral("Selecione a porta da Impressora") + QString(17, u' '));
    m.ComboBox1->show();
    m.executar();
    return m.porta();
}

} // namespace korva::dialogs
