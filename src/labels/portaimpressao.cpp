/*
 * A dialog that chooses the printer port and stores it in PORT.INI in the current directory, as
 * the single line "[PORTA] <port>". FormShow fills the editable combo from the file's first line.
 * btnOKClick checks the entry, rewrites the file and accepts. respondeTeste lets a test set the
 * text and press OK.
 */
#include "labels/portaimpressao.h"

#include "db/erros.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva {

TF_PortaImpressao7::TF_PortaImpressao7(QWidget *parent) : TDialogoEtiqueta(parent)
{
    setObjectName(QStringLiteral("F_PortaImpressao7"));
    setWindowTitle(QStringLiteral("Porta Impressão"));
    setTamanhoCliente(260, 112);
    btnOK = adicionaBotao(QStringLiteral("btnOK"), QStringLiteral("&OK"));

    gbPorta = new QGroupBox(QStringLiteral("Porta"), this);
    gbPorta->setObjectName(QStringLiteral("gbPorta"));
    gbPorta->setGeometry(8, 46, 244, 58);
    cbPorta = new QComboBox(gbPorta);
    cbPorta->setObjectName(QStringLiteral("cbPorta"));
    cbPorta->setEditable(true);
    cbPorta->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                       QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("COM1"), QStringLiteral("COM2"),
                       QStringLiteral("COM3"), QStringLiteral("COM4")});
    // With no selection, the edit text stays empty until FormShow or the user fills it.
    cbPorta->setCurrentIndex(-1);
    auto *grupo = new QVBoxLayout(gbPorta);
    grupo->addWidget(cbPorta);

    connect(btnOK, &QToolButton::clicked, this, ui::guardado(this, [this] { btnOKClick(); }));
}

// Resolved against the process's current directory, so the file follows the working directory.
QString TF_PortaImpressao7::arquivoPortaIni() { return QDir::current().filePath(QStringLiteral("PORT.INI")); }

QString TF_PortaImpressao7::portaGravada()
{
    QFile f(arquivoPortaIni());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray linha = f.readLine();
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    // Skips the seven characters of "[PORTA]", and trimmed removes the following space, e.g.
    // "[PORTA] LPT1" gives "LPT1".
    return QString::fromUtf8(linha).mid(7).trimmed();
}

void TF_PortaImpressao7::FormShow()
{
    // When the file is missing, the combo keeps its empty text.
    if (QFile::exists(arquivoPortaIni()))
        cbPorta->setEditText(portaGravada());
    cbPorta->setFocus();
}

void TF_PortaImpressao7::btnOKClick()
{
    const QString porta = cbPorta->currentText().trimmed();
    // A blank entry leaves the file untouched and keeps the dialog open.
    if (porta.isEmpty()) {
        ui::erro(this, QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    const QString arquivo = arquivoPortaIni();
    // The old file is removed before writing; if it cannot be removed, an error is raised before
    // anything is written.
    if (QFile::exists(arquivo) && !QFile::remove(arquivo))
        throw Erro(QStringLiteral("Não foi possível substituir o arquivo ") + arquivo);
    QFile f(arquivo);
    // Writes with no line end. An open, write or flush failure raises with the file's error text.
    if (!f.open(QIODevice::WriteOnly) || f.write((QStringLiteral("[PORTA] ") + porta).toUtf8()) < 0 || !f.flush())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
    f.close();
    accept();
}

void TF_PortaImpressao7::respondeTeste(const QVariant &resposta)
{
    // Answers that are not text go to the base dialog.
    if (resposta.userType() != QMetaType::QString) {
        TDialogoEtiqueta::respondeTeste(resposta);
        return;
    }
    cbPorta->setEditText(resposta.toString());
    // Runs the same handler as the OK button after setting the text.
    ui::protegido(this, [this] { btnOKClick(); });
}

QString TF_PortaImpressao7::textoTeste() const { return cbPorta->currentText(); }

} // namespace korva
