/*
 * Free functions around TPortaLeitor. They locate the INI file, save and load the port's settings,
 * and close the port after saving them. They also configure the port from a station parameter
 * record, or from PORT.INI, before opening it with a bound framer. Problems become a warning to
 * the operator or a false return.
 */
#include "devices/rotinasleitor.h"

#include "devices/avisos.h"
#include "devices/pacoteleitor.h"
#include "devices/portaleitor.h"
#include "platform/pastas.h"
#include "platform/portaserial.h"
#include "ui/operador.h"

#include <QDir>

namespace korva::devices {

static const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

static QString arquivoIni(const QString &pasta, const QString &arquivo)
{
    // A blank or whitespace-only folder means the working folder given by
    // platform::PastaTemporaria.
    const QString p = pasta.trimmed().isEmpty() ? platform::PastaTemporaria() : pasta;
    return QDir(p).filePath(arquivo);
}

bool SalvaConfiguracaoPorta(TPortaLeitor *porta, const QString &pasta, const QString &arquivo)
{
    if (!porta)
        return false;
    // Any exception while writing counts as a failed save.
    try {
        return porta->salvarConfiguracao(arquivoIni(pasta, arquivo));
    } catch (...) {
        return false;
    }
}

void CarregaConfiguracaoPorta(TPortaLeitor *porta, const QString &pasta, const QString &arquivo)
{
    if (porta)
        porta->carregarConfiguracao(arquivoIni(pasta, arquivo));
}

void FechaPortaLeitor(TPortaLeitor *porta)
{
    if (!porta || !porta->aberta())
        return;
    // The settings are saved before closing, always to the working folder's PORT.INI, whatever
    // folder they were loaded from; the result is not checked.
    SalvaConfiguracaoPorta(porta, platform::PastaTemporaria(), QString::fromUtf16(kArquivoPorta));
    try {
        porta->limparBuffers();
    } catch (...) {
        // A port that cannot drop its buffers is closed all the same.
    }
    porta->fechar();
}

bool PortaComunicacaoDisponivel(const QString &nome) { return platform::portaSerialDisponivel(nome); }

static QSerialPort::StopBits bitsParada(double v)
{
    // Exact comparisons: 1.0 and 1.5 map to their values, and every other number, 2.0 or 0 alike,
    // gives two stop bits.
    if (v == 1.0)
        return QSerialPort::OneStop;
    if (v == 1.5)
        return QSerialPort::OneAndHalfStop;
    return QSerialPort::TwoStop;
}

static QSerialPort::Parity paridade(TParidadePeriferico p)
{
    switch (p) {
    case ppNenhum: return QSerialPort::NoParity;
    case ppPar: return QSerialPort::EvenParity;
    case ppImpar: return QSerialPort::OddParity;
    case ppMarca: return QSerialPort::MarkParity;
    case ppEspaco: return QSerialPort::SpaceParity;
    }
    return QSerialPort::SpaceParity;
}

static QSerialPort::FlowControl controleFluxo(TControleFluxo f)
{
    switch (f) {
    case cfHardware: return QSerialPort::HardwareControl;
    case cfSoftware: return QSerialPort::SoftwareControl;
    case cfNenhum: break;
    }
    return QSerialPort::NoFlowControl;
}

bool ConfiguraPortaLeitor(QObject *componente, TPacoteLeitor *pacote, TParametrizacaoPeriferico parametros)
{
    const QString pasta = platform::PastaTemporaria();
    auto *porta = qobject_cast<TPortaLeitor *>(componente);
    // Closing first means the setters below only store values and cannot be refused by an open
    // device; a component that is not a TPortaLeitor gives null, which is skipped here and warned
    // about next.
    FechaPortaLeitor(porta);
    if (!porta) {
        ui::aviso(janelaDe(componente),
                  QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"), kAdvertencia);
        return false;
    }

    QString nome = parametros.PortaComunicacaoLeitor;
    // Without station parameters PORT.INI supplies the settings, and its port name is the one
    // checked for availability.
    if (!parametros.Parametrizado) {
        CarregaConfiguracaoPorta(porta, pasta, QString::fromUtf16(kArquivoPorta));
        nome = porta->porta();
    }
    if (!PortaComunicacaoDisponivel(nome)) {
        ui::aviso(janelaDe(porta),
                  QStringLiteral("Porta de Comunicação parametrizada \"") + nome
                      + QStringLiteral("\" não existe ou está indisponível."),
                  kAdvertencia);
        return false;
    }

    if (parametros.Parametrizado) {
        porta->setPorta(parametros.PortaComunicacaoLeitor);
        // Only these six rates are taken from the parameters.
        switch (parametros.BitsSegundosLeitor) {
        case 2400:
        case 4800:
        case 9600:
        case 14400:
        case 19200:
        case 38400: porta->setVelocidade(parametros.BitsSegundosLeitor); break;
        default: break; // any other rate keeps the port's current one
        }
        if (parametros.BitsDadosLeitor >= 5 && parametros.BitsDadosLeitor <= 8)
            porta->setBitsDados(QSerialPort::DataBits(parametros.BitsDadosLeitor));
        porta->setBitsParada(bitsParada(parametros.BitsParadaLeitor));
        porta->setParidade(paridade(parametros.ParidadeLeitor));
        porta->setControleFluxo(controleFluxo(parametros.ControleFluxoLeitor));
    }

    try {
        // Without a framer the port stays closed and the result is false, with no message.
        if (!pacote)
            return false;
        pacote->vincular(porta);
        pacote->setInicio(parametros.StringInicioLeitor);
        pacote->setFim(parametros.StringFimLeitor);
        porta->abrir();
        // Discards anything already queued in either direction right after opening.
        porta->limparBuffers();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace korva::devices
