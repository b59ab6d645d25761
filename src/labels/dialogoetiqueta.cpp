/*
 * Runs the label dialogs modally or, while the test hook is active, creates and shows them,
 * records what was shown and applies the queued answer instead of waiting for the operator. Also
 * builds the Imprimir group, whose two radio buttons enable or disable the port list.
 */
#include "labels/dialogoetiqueta.h"

#include "ui/operador.h"
#include "ui/protegido.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace korva {

TDialogoEtiqueta::TDialogoEtiqueta(QWidget *parent) : ui::TCF_Single_Form7(parent)
{
    // Any close, confirmed or not, marks the dialog closed; executar clears the mark at each run.
    connect(this, &QDialog::finished, this, [this] { m_fechado = true; });
}

int TDialogoEtiqueta::executar()
{
    m_fechado = false;
    if (!ui::TesteDialogos::ativo())
        return exec();

    Criar();
    // Rejected by default, so a script that presses no button leaves the dialog unconfirmed.
    setResult(QDialog::Rejected);
    ui::protegido(this, [this] { FormShow(); });
    ui::DialogoMostrado d;
    // Only the last part of the class name is kept, so korva::TDialogoEtiqueta is recorded as
    // TDialogoEtiqueta.
    d.tipo = QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
    d.titulo = windowTitle();
    d.texto = textoTeste();
    const QVariant resposta = ui::TesteDialogos::responder(d);
    if (resposta.userType() == qMetaTypeId<RoteiroDialogo>()) {
        resposta.value<RoteiroDialogo>()(*this);
    } else if (resposta.userType() == QMetaType::Bool && !resposta.toBool()) {
        ui::protegido(this, [this] { B_SairClick(); });
    } else {
        respondeTeste(resposta);
    }
    return result();
}

void TDialogoEtiqueta::respondeTeste(const QVariant &) { ui::protegido(this, [this] { B_SairClick(); }); }

void TDialogoEtiqueta::B_SairClick()
{
    // reject() rather than close(): it works the same whether the dialog is
    // on screen or answered by the test hook.
    reject();
}

GrupoImprimir::GrupoImprimir(QWidget *parent) : QGroupBox(QStringLiteral("Imprimir"), parent)
{
    setObjectName(QStringLiteral("gbImprimir"));
    rbAmbasPortas = new QRadioButton(QStringLiteral("Ambas as Portas"), this);
    rbAmbasPortas->setObjectName(QStringLiteral("rbAmbasPortas"));
    rbPorta = new QRadioButton(QStringLiteral("Porta"), this);
    rbPorta->setObjectName(QStringLiteral("rbPorta"));
    cmbPortas = new QComboBox(this);
    cmbPortas->setObjectName(QStringLiteral("cmbPortas"));
    cmbPortas->setEditable(false);
    auto *l = new QHBoxLayout(this);
    l->addWidget(rbAmbasPortas);
    l->addWidget(rbPorta);
    l->addWidget(cmbPortas, 1);
    connect(rbAmbasPortas, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            ambasClick();
    });
    connect(rbPorta, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            portaClick();
    });
}

void GrupoImprimir::preenche(const QString &porta1, const QString &porta2)
{
    cmbPortas->clear();
    cmbPortas->addItems({porta1, porta2});
    // When the button is already checked, setChecked emits no toggled signal, so the list is
    // cleared and disabled directly.
    if (rbAmbasPortas->isChecked())
        ambasClick();
    else
        rbAmbasPortas->setChecked(true);
}

QString GrupoImprimir::portaEscolhida() const { return rbPorta->isChecked() ? cmbPortas->currentText() : QString(); }

void GrupoImprimir::escolhePorta(const QString &porta)
{
    rbPorta->setChecked(true);
    const int i = cmbPortas->findText(porta);
    // A port not in the list leaves the current selection unchanged.
    if (i >= 0)
        cmbPortas->setCurrentIndex(i);
}

void GrupoImprimir::ambasClick()
{
    // Index -1 leaves the list showing no port while both printers are chosen.
    cmbPortas->setCurrentIndex(-1);
    cmbPortas->setEnabled(false);
}

void GrupoImprimir::portaClick()
{
    // An empty list stays with no selection.
    cmbPortas->setCurrentIndex(cmbPortas->count() > 0 ? 0 : -1);
    cmbPortas->setEnabled(true);
}

} // namespace korva
