/*
 * Builds a modal dialog of six combo boxes for a reader port's serial settings and fills it from
 * the port's current ConfiguracaoPorta through mostrar. On confirmation it writes the values read
 * by escolhida back with setConfiguracao. The static executar is the entry point: it builds the
 * dialog on the stack and either runs it or, while ui::TesteDialogos is active, takes its answer
 * from that queue without showing it. Each box stores its serial value as item data, and escolhida
 * reads that data for every box except the port, whose editable text is read instead.
 */
#include "devices/dialogoportaleitor.h"

#include "platform/configuracao.h"
#include "ui/operador.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace korva::devices {

static QComboBox *combo(QWidget *pai, const char *nome)
{
    // Parented to `pai`, so the dialog owns and deletes it. The object name lets each box be
    // looked up by name.
    auto *c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// Selects the item holding `dado`, adding it (shown as `texto`) when missing.
static void selecionar(QComboBox *c, const QVariant &dado, const QString &texto)
{
    // Looks up by item data, not text. A value missing from the list, such as a speed of 250000,
    // is appended with its number as text and is still read back by escolhida.
    int i = c->findData(dado);
    if (i < 0) {
        c->addItem(texto, dado);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

TDialogoPortaLeitor::TDialogoPortaLeitor(TPortaLeitor *porta, QWidget *pai) : QDialog(pai), m_porta(porta)
{
    setObjectName(QStringLiteral("TDialogoPortaLeitor"));
    setWindowTitle(QStringLiteral("Configuração da Porta do Leitor"));

    cbPorta = combo(this, "cbPorta");
    cbPorta->setEditable(true);
    // The ports the plant names in the settings file, then the usual ones.
    QStringList portas;
    {
        // Keys of the portas group that begin with COM, in any case, come first, upper-cased.
        // removeDuplicates keeps first occurrences, so a configured COM2 keeps its place and COM1
        // to COM4 fill in after.
        QSettings s(platform::arquivoConfiguracao(), QSettings::IniFormat);
        s.beginGroup(QStringLiteral("portas"));
        for (const QString &k : s.childKeys())
            if (k.startsWith(u"COM", Qt::CaseInsensitive))
                portas << k.toUpper();
    }
    for (int i = 1; i <= 4; ++i)
        portas << QStringLiteral("COM%1").arg(i);
    portas.removeDuplicates();
    for (const QString &p : portas)
        cbPorta->addItem(p, p);

    cbVelocidade = combo(this, "cbVelocidade");
    for (qint32 v : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000})
        cbVelocidade->addItem(QString::number(v), v);

    cbBitsDados = combo(this, "cbBitsDados");
    for (int b = 5; b <= 8; ++b)
        cbBitsDados->addItem(QString::number(b), b);

    cbBitsParada = combo(this, "cbBitsParada");
    // Stop bits, parity and flow control store the QSerialPort enum as an int, which escolhida
    // casts back.
    cbBitsParada->addItem(QStringLiteral("1"), int(QSerialPort::OneStop));
    cbBitsParada->addItem(QStringLiteral("1,5"), int(QSerialPort::OneAndHalfStop));
    cbBitsParada->addItem(QStringLiteral("2"), int(QSerialPort::TwoStop));

    cbParidade = combo(this, "cbParidade");
    cbParidade->addItem(QStringLiteral("Nenhuma"), int(QSerialPort::NoParity));
    cbParidade->addItem(QStringLiteral("Ímpar"), int(QSerialPort::OddParity));
    cbParidade->addItem(QStringLiteral("Par"), int(QSerialPort::EvenParity));
    cbParidade->addItem(QStringLiteral("Marca"), int(QSerialPort::MarkParity));
    cbParidade->addItem(QStringLiteral("Espaço"), int(QSerialPort::SpaceParity));

    cbControleFluxo = combo(this, "cbControleFluxo");
    cbControleFluxo->addItem(QStringLiteral("Nenhum"), int(QSerialPort::NoFlowControl));
    cbControleFluxo->addItem(QStringLiteral("Hardware"), int(QSerialPort::HardwareControl));
    cbControleFluxo->addItem(QStringLiteral("Software"), int(QSerialPort::SoftwareControl));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Porta:"), cbPorta);
    form->addRow(QStringLiteral("Velocidade (bps):"), cbVelocidade);
    form->addRow(QStringLiteral("Bits de dados:"), cbBitsDados);
    form->addRow(QStringLiteral("Bits de parada:"), cbBitsParada);
    form->addRow(QStringLiteral("Paridade:"), cbParidade);
    form->addRow(QStringLiteral("Controle de fluxo:"), cbControleFluxo);

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(botoes);

    // Without a port, each box keeps its first item.
    if (m_porta)
        mostrar(m_porta->configuracao());
}

void TDialogoPortaLeitor::mostrar(const ConfiguracaoPorta &cfg)
{
    selecionar(cbPorta, cfg.porta, cfg.porta);
    selecionar(cbVelocidade, cfg.velocidade, QString::number(cfg.velocidade));
    selecionar(cbBitsDados, int(cfg.bitsDados), QString::number(int(cfg.bitsDados)));
    selecionar(cbBitsParada, int(cfg.bitsParada), QString::number(int(cfg.bitsParada)));
    selecionar(cbParidade, int(cfg.paridade), QString::number(int(cfg.paridade)));
    selecionar(cbControleFluxo, int(cfg.controleFluxo), QString::number(int(cfg.controleFluxo)));
}

ConfiguracaoPorta TDialogoPortaLeitor::escolhida() const
{
    ConfiguracaoPorta c;
    // The port box is editable, so a typed name is taken even when it is not one of the items.
    c.porta = cbPorta->currentText().trimmed();
    c.velocidade = cbVelocidade->currentData().toInt();
    c.bitsDados = QSerialPort::DataBits(cbBitsDados->currentData().toInt());
    c.bitsParada = QSerialPort::StopBits(cbBitsParada->currentData().toInt());
    c.paridade = QSerialPort::Parity(cbParidade->currentData().toInt());
    c.controleFluxo = QSerialPort::FlowControl(cbControleFluxo->currentData().toInt());
    return c;
}

bool TDialogoPortaLeitor::executar(TPortaLeitor *porta, QWidget *pai)
{
    if (!porta)
        return false;
    TDialogoPortaLeitor d(porta, pai);
    // The answer record carries the dialog's name, its title and the port's object name. A map
    // overrides fields, starting from the current ones. An int or bool equal to QDialog::Rejected,
    // which false also is, cancels. Any other answer applies the fields as filled.
    if (ui::TesteDialogos::ativo()) {
        const QVariant r = ui::TesteDialogos::responder({QStringLiteral("TDialogoPortaLeitor"), d.windowTitle(),
                                                         porta->objectName(), 0});
        if (r.userType() == QMetaType::QVariantMap) {
            ConfiguracaoPorta cfg = d.escolhida();
            cfg.lerIni(r.toMap());
            d.mostrar(cfg);
        } else if ((r.userType() == QMetaType::Int || r.userType() == QMetaType::Bool) && r.toInt() == QDialog::Rejected) {
            return false;
        }
    } else if (d.exec() != QDialog::Accepted) {
        return false;
    }
    porta->setConfiguracao(d.escolhida());
    return true;
}

} // namespace korva::devices
