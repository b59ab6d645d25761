/*
 * Asks which printer to use for a reprint through a GrupoImprimir choice. The button and F9 only
 * accept the dialog; the caller then reads porta(), which is empty for both printers. The test
 * hooks choose a port and list the available ones.
 */
#include "labels/tf_classificacaofinalportasimpressoras.h"

#include "ui/protegido.h"

#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

namespace korva {

TF_ClassificacaoFinalPortasImpressoras::TF_ClassificacaoFinalPortasImpressoras(QWidget *parent)
    : TDialogoEtiqueta(parent)
{
    setObjectName(QStringLiteral("F_ClassificacaoFinalPortasImpressoras"));
    setWindowTitle(QStringLiteral("Classificação Final Portas Impressoras"));
    setTamanhoCliente(360, 120);
    btnImprime = adicionaBotao(QStringLiteral("btnImprime"), QStringLiteral("<F9> &Imprime"));
    // Keeps the button at least 90 pixels wide.
    btnImprime->setFixedWidth(qMax(90, btnImprime->sizeHint().width()));
    rgImprimir = new GrupoImprimir(this);
    rgImprimir->setGeometry(8, 46, 344, 64);
    connect(btnImprime, &QToolButton::clicked, this, ui::guardado(this, [this] { btnImprimeClick(); }));
}

void TF_ClassificacaoFinalPortasImpressoras::btnImprimeClick() { accept(); }

void TF_ClassificacaoFinalPortasImpressoras::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    TDialogoEtiqueta::FormKeyDown(Key, Shift);
    // F9 prints from anywhere in the dialog, not only from the button.
    if (Key == Qt::Key_F9) {
        Key = 0;
        btnImprimeClick();
    }
}

void TF_ClassificacaoFinalPortasImpressoras::respondeTeste(const QVariant &resposta)
{
    // A non-string response keeps the current choice.
    if (resposta.userType() == QMetaType::QString)
        rgImprimir->escolhePorta(resposta.toString());
    ui::protegido(this, [this] { btnImprimeClick(); });
}

QString TF_ClassificacaoFinalPortasImpressoras::textoTeste() const
{
    QStringList portas;
    for (int i = 0; i < rgImprimir->cmbPortas->count(); ++i)
        portas << rgImprimir->cmbPortas->itemText(i);
    // Every port entry, joined by commas, e.g. "LPT1,LPT2".
    return portas.join(u',');
}

} // namespace korva
