/*
 * Keeps the reader's serial settings in a ConfiguracaoPorta, converts them to and from INI
 * key/value text, and drives one owned QSerialPort with them. Settings changed while the port is
 * open are pushed to the device at once, and a refused one throws Erro. abrir applies the whole
 * set, opens the device and bumps a session counter. The setters, abrir, fechar, limparBuffers and
 * escrever wrap their QSerialPort calls in a ChamadaPorta guard, so aoErro reacts only to errors
 * that arrive by themselves. It then closes the port through a queued call tagged with the session
 * it saw.
 */
#include "devices/portaleitor.h"

#include "db/erros.h"
#include "devices/avisos.h"
#include "devices/dialogoportaleitor.h"
#include "devices/pacoteleitor.h"
#include "platform/portaserial.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QFile>
#include <QSettings>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace korva::devices {

// ---- INI spelling -----------------------------------------------------------

static const QList<qint32> kVelocidadesIni{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                           19200, 38400, 56000, 57600, 115200, 128000, 256000};

// A rate found in kVelocidadesIni is written as itself; any other becomes "Custom" plus
// CustomBaudRate, e.g. 250000 gives BaudRate=Custom and CustomBaudRate=250000. Stop bits other
// than 1.5 and 2 are written as "1", and parity and flow values outside the named cases are
// written as "None".
QVariantMap ConfiguracaoPorta::ini() const
{
    QVariantMap v;
    v.insert(QStringLiteral("Port"), porta);
    if (kVelocidadesIni.contains(velocidade)) {
        v.insert(QStringLiteral("BaudRate"), QString::number(velocidade));
    } else {
        v.insert(QStringLiteral("BaudRate"), QStringLiteral("Custom"));
        v.insert(QStringLiteral("CustomBaudRate"), QString::number(velocidade));
    }
    switch (bitsParada) {
    case QSerialPort::OneAndHalfStop: v.insert(QStringLiteral("StopBits"), QStringLiteral("1.5")); break;
    case QSerialPort::TwoStop: v.insert(QStringLiteral("StopBits"), QStringLiteral("2")); break;
    default: v.insert(QStringLiteral("StopBits"), QStringLiteral("1")); break;
    }
    v.insert(QStringLiteral("DataBits"), QString::number(int(bitsDados)));
    switch (paridade) {
    case QSerialPort::OddParity: v.insert(QStringLiteral("Parity"), QStringLiteral("Odd")); break;
    case QSerialPort::EvenParity: v.insert(QStringLiteral("Parity"), QStringLiteral("Even")); break;
    case QSerialPort::MarkParity: v.insert(QStringLiteral("Parity"), QStringLiteral("Mark")); break;
    case QSerialPort::SpaceParity: v.insert(QStringLiteral("Parity"), QStringLiteral("Space")); break;
    default: v.insert(QStringLiteral("Parity"), QStringLiteral("None")); break;
    }
    switch (controleFluxo) {
    case QSerialPort::HardwareControl: v.insert(QStringLiteral("FlowControl"), QStringLiteral("Hardware")); break;
    case QSerialPort::SoftwareControl: v.insert(QStringLiteral("FlowControl"), QStringLiteral("Software")); break;
    default: v.insert(QStringLiteral("FlowControl"), QStringLiteral("None")); break;
    }
    return v;
}

// Only a key whose text is recognised changes a field; a missing key, blank text or unknown
// spelling leaves the current value, so the caller should start from a complete configuration.
// Stop bits compare exactly, while BaudRate, Parity and FlowControl ignore case.
void ConfiguracaoPorta::lerIni(const QVariantMap &valores)
{
    // Each value is read as trimmed text; an absent key gives an empty string, which matches none
    // of the cases below.
    auto texto = [&](const char *chave) { return valores.value(QString::fromLatin1(chave)).toString().trimmed(); };

    if (const QString p = texto("Port"); !p.isEmpty())
        porta = p;

    const QString baud = texto("BaudRate");
    // "Custom" takes the rate from CustomBaudRate, which must be a positive integer;
    // CustomBaudRate=0 or non-numeric text leaves velocidade alone.
    if (baud.compare(u"Custom", Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int n = texto("CustomBaudRate").toInt(&ok);
        if (ok && n > 0)
            velocidade = n;
    } else if (bool ok = false; kVelocidadesIni.contains(baud.toInt(&ok)) && ok) {
        velocidade = baud.toInt();
    }

    const QString parada = texto("StopBits");
    if (parada == u"1")
        bitsParada = QSerialPort::OneStop;
    else if (parada == u"1.5")
        bitsParada = QSerialPort::OneAndHalfStop;
    else if (parada == u"2")
        bitsParada = QSerialPort::TwoStop;

    // toInt gives 0 for a missing or non-numeric value, which the 5..8 range rejects.
    const int dados = texto("DataBits").toInt();
    if (dados >= 5 && dados <= 8)
        bitsDados = QSerialPort::DataBits(dados);

    const QString par = texto("Parity");
    if (par.compare(u"None", Qt::CaseInsensitive) == 0)
        paridade = QSerialPort::NoParity;
    else if (par.compare(u"Odd", Qt::CaseInsensitive) == 0)
        paridade = QSerialPort::OddParity;
    else if (par.compare(u"Even", Qt::CaseInsensitive) == 0)
        paridade = QSerialPort::EvenParity;
    else if (par.compare(u"Mark", Qt::CaseInsensitive) == 0)
        paridade = QSerialPort::MarkParity;
    else if (par.compare(u"Space", Qt::CaseInsensitive) == 0)
        paridade = QSerialPort::SpaceParity;

    const QString fluxo = texto("FlowControl");
    if (fluxo.compare(u"Hardware", Qt::CaseInsensitive) == 0)
        controleFluxo = QSerialPort::HardwareControl;
    else if (fluxo.compare(u"Software", Qt::CaseInsensitive) == 0)
        controleFluxo = QSerialPort::SoftwareControl;
    else if (fluxo.compare(u"None", Qt::CaseInsensitive) == 0 || fluxo.compare(u"Custom", Qt::CaseInsensitive) == 0)
        // A custom flow control is made of settings this group does not
        // keep; the port goes without one.
        controleFluxo = QSerialPort::NoFlowControl;
}

// ---- the port ---------------------------------------------------------------

struct ChamadaPorta {
    TPortaLeitor *p;
    // Scope guard counting calls in progress into QSerialPort; while m_chamadas is above zero
    // aoErro ignores errors, so a refusal during one of these calls reaches the caller through
    // exigir instead of closing the port. It counts rather than flags, so guards may nest.
    explicit ChamadaPorta(TPortaLeitor *porta) : p(porta) { ++p->m_chamadas; }
    ~ChamadaPorta() { --p->m_chamadas; }
};

// The serial object is a child of this object; its readyRead is forwarded as this class's own
// signal and its errors go to aoErro.
TPortaLeitor::TPortaLeitor(QObject *parent) : QObject(parent), m_serial(new QSerialPort(this))
{
    connect(m_serial, &QSerialPort::readyRead, this, &TPortaLeitor::readyRead);
    connect(m_serial, &QSerialPort::errorOccurred, this, &TPortaLeitor::aoErro);
}

TPortaLeitor::~TPortaLeitor()
{
    // No hooks from here: the screen that set them may be half destroyed.
    disconnect(m_serial, nullptr, this, nullptr);
    if (m_serial->isOpen())
        m_serial->close();
}

// Called right after a set call, so errorString describes that refusal; the message names the
// port, the setting and that text.
void TPortaLeitor::exigir(bool ok, const QString &oque)
{
    if (!ok)
        throw Erro(QStringLiteral("A porta \"%1\" recusou %2: %3").arg(m_cfg.porta, oque, m_serial->errorString()));
}

// Only stored, even while open: the name is mapped to a device at the next abrir.
void TPortaLeitor::setPorta(const QString &porta) { m_cfg.porta = porta.trimmed(); }

void TPortaLeitor::setVelocidade(qint32 velocidade)
{
    // Each setter follows this pattern: when open, the device must accept the value first and
    // m_cfg changes only after that, so a refused value throws and the stored setting stays as it
    // was. When closed the value is just stored for the next abrir.
    if (aberta()) {
        ChamadaPorta c(this);
        exigir(m_serial->setBaudRate(velocidade), QStringLiteral("a velocidade %1").arg(velocidade));
    }
    m_cfg.velocidade = velocidade;
}

void TPortaLeitor::setBitsDados(QSerialPort::DataBits bits)
{
    if (aberta()) {
        ChamadaPorta c(this);
        exigir(m_serial->setDataBits(bits), QStringLiteral("os bits de dados"));
    }
    m_cfg.bitsDados = bits;
}

void TPortaLeitor::setBitsParada(QSerialPort::StopBits bits)
{
    if (aberta()) {
        ChamadaPorta c(this);
        exigir(m_serial->setStopBits(bits), QStringLiteral("os bits de parada"));
    }
    m_cfg.bitsParada = bits;
}

void TPortaLeitor::setParidade(QSerialPort::Parity paridade)
{
    if (aberta()) {
        ChamadaPorta c(this);
        exigir(m_serial->setParity(paridade), QStringLiteral("a paridade"));
    }
    m_cfg.paridade = paridade;
}

void TPortaLeitor::setControleFluxo(QSerialPort::FlowControl fluxo)
{
    if (aberta()) {
        ChamadaPorta c(this);
        exigir(m_serial->setFlowControl(fluxo), QStringLiteral("o controle de fluxo"));
    }
    m_cfg.controleFluxo = fluxo;
}

// While open each setter may throw, leaving the earlier settings applied and the later ones
// unchanged.
void TPortaLeitor::setConfiguracao(const ConfiguracaoPorta &cfg)
{
    setPorta(cfg.porta);
    setVelocidade(cfg.velocidade);
    setBitsDados(cfg.bitsDados);
    setBitsParada(cfg.bitsParada);
    setParidade(cfg.paridade);
    setControleFluxo(cfg.controleFluxo);
}

bool TPortaLeitor::aberta() const { return m_serial->isOpen(); }

// An empty result makes abrir refuse with "Porta de comunicação não informada".
QString TPortaLeitor::dispositivo() const { return platform::dispositivoPortaSerial(m_cfg.porta); }

// Already open is a no-op, so the hooks run only for a real opening; antesAbrir runs before any
// check and so also runs when opening then fails.
void TPortaLeitor::abrir()
{
    if (aberta())
        return;
    if (antesAbrir)
        antesAbrir();
    const QString disp = dispositivo();
    if (disp.isEmpty())
        throw Erro(QStringLiteral("Porta de comunicação não informada."));
#ifndef Q_OS_WIN
    // Only character devices: never a regular file or a FIFO named by mistake.
    struct stat st {};
    // A failing stat and a non-character device both are reported to the operator as a port that
    // does not exist.
    if (::stat(QFile::encodeName(disp).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        throw Erro(QStringLiteral("A porta \"%1\" não existe.").arg(m_cfg.porta));
#endif
    {
        ChamadaPorta c(this);
        // The settings are given to QSerialPort before open, which applies them when it opens the
        // device.
        m_serial->setPortName(disp);
        m_serial->setBaudRate(m_cfg.velocidade);
        m_serial->setDataBits(m_cfg.bitsDados);
        m_serial->setStopBits(m_cfg.bitsParada);
        m_serial->setParity(m_cfg.paridade);
        m_serial->setFlowControl(m_cfg.controleFluxo);
        if (m_pacote)
            m_pacote->limpar(); // a partial packet of an earlier session is stale
        if (!m_serial->open(QIODevice::ReadWrite))
            throw Erro(QStringLiteral("Não foi possível abrir a porta \"%1\": %2").arg(m_cfg.porta, m_serial->errorString()));
        // A new session number makes any failure still queued from the previous opening do nothing
        // in fecharPorFalha; clearing m_falhaPendente lets a new failure be reported.
        ++m_sessao;
        m_falhaPendente = false;
        // The reader needs no modem lines; some devices (ptys) refuse them,
        // which is harmless.
        m_serial->setDataTerminalReady(false);
        // RTS is left alone under hardware flow control, where it is part of the handshake.
        if (m_cfg.controleFluxo != QSerialPort::HardwareControl)
            m_serial->setRequestToSend(false);
        // Drops any error left by a refused modem line; this is still inside the guard, so such an
        // error never counted as a failure.
        m_serial->clearError();
    }
    if (aposAbrir)
        aposAbrir();
}

// The guard keeps an error raised while closing from being taken as a device failure; aposFechar
// runs only when the port was actually open.
void TPortaLeitor::fechar()
{
    if (!aberta())
        return;
    {
        ChamadaPorta c(this);
        m_serial->close();
    }
    if (aposFechar)
        aposFechar();
}

void TPortaLeitor::limparBuffers(bool entrada, bool saida)
{
    // A closed port, or both flags false, does nothing.
    if (!aberta() || (!entrada && !saida))
        return;
    ChamadaPorta c(this);
    if (entrada && m_pacote && m_pacote->processando()) {
        // The framer is inside its end check: what the device already holds
        // is the rest of the packet being framed. Hand it over first.
        m_serial->waitForReadyRead(0);
        const QByteArray resto = m_serial->readAll();
        if (!resto.isEmpty())
            m_pacote->receber(resto);
    }
    // Both flags give AllDirections, only entrada gives Input, only saida gives Output.
    const QSerialPort::Directions d = entrada && saida ? QSerialPort::AllDirections
                                      : entrada        ? QSerialPort::Input
                                                       : QSerialPort::Output;
    m_serial->clear(d);
}

QByteArray TPortaLeitor::lerTudo() { return m_serial->readAll(); }

// Returns QSerialPort's count of bytes written, or -1 when the write fails.
qint64 TPortaLeitor::escrever(const QByteArray &dados)
{
    ChamadaPorta c(this);
    return m_serial->write(dados);
}

void TPortaLeitor::aoErro(QSerialPort::SerialPortError erro)
{
    // Ignored: no error, timeouts, errors during a guarded call of this class, a failure already
    // waiting to be handled, and a port already closed.
    if (erro == QSerialPort::NoError || erro == QSerialPort::TimeoutError || m_chamadas > 0 || m_falhaPendente
        || !m_serial->isOpen())
        return;
    // From here on the loop of repeated errors is ignored; the port closes
    // once control is back in the event loop.
    m_falhaPendente = true;
    qWarning("korva: porta %s falhou (%d): %s", qPrintable(m_cfg.porta), int(erro), qPrintable(m_serial->errorString()));
    // The session is captured by value, so the queued close does nothing if the port was closed or
    // reopened before it runs; being queued, the close never happens inside QSerialPort's own
    // errorOccurred emission.
    const quint64 sessao = m_sessao;
    QMetaObject::invokeMethod(this, [this, sessao] { fecharPorFalha(sessao); }, Qt::QueuedConnection);
}

void TPortaLeitor::fecharPorFalha(quint64 sessao)
{
    // Cleared first, so even a stale call leaves the port able to report its next failure.
    m_falhaPendente = false;
    if (sessao != m_sessao || !aberta())
        return; // closed (or reopened) meanwhile: nothing left of that failure
    // Called from the event loop: nothing may escape.
    ui::protegido(janelaDe(this), [&] {
        // Closing comes first, so aposFechar has run before falhaDispositivo is emitted and the
        // operator is warned.
        fechar();
        const QString msg = QStringLiteral("O leitor serial da porta \"%1\" parou de responder e foi desativado.\r"
                                           "Verifique o leitor e use \"Configurar\" para ativá-lo novamente.")
                                .arg(m_cfg.porta);
        emit falhaDispositivo(msg);
        ui::aviso(janelaDe(this), msg, QStringLiteral(".:: Advertência ::."));
    });
}

// ---- settings file ----------------------------------------------------------

QString TPortaLeitor::secaoIni() const
{
    // A component without an objectName uses the section "ComPort".
    return objectName().isEmpty() ? QStringLiteral("ComPort") : objectName();
}

bool TPortaLeitor::salvarConfiguracao(const QString &arquivoIni) const
{
    QSettings s(arquivoIni, QSettings::IniFormat);
    s.beginGroup(secaoIni());
    // ini() writes CustomBaudRate only for a custom rate, so the old key is dropped first;
    // otherwise going from 250000 to 9600 would leave a stray CustomBaudRate=250000 in the
    // section.
    s.remove(QStringLiteral("CustomBaudRate"));
    const QVariantMap v = m_cfg.ini();
    for (auto it = v.begin(); it != v.end(); ++it)
        s.setValue(it.key(), it.value());
    s.endGroup();
    // sync writes the file now, so status reports the result of this save.
    s.sync();
    return s.status() == QSettings::NoError;
}

void TPortaLeitor::carregarConfiguracao(const QString &arquivoIni)
{
    // A missing file changes nothing; the current settings stay.
    if (!QFile::exists(arquivoIni))
        return;
    QSettings s(arquivoIni, QSettings::IniFormat);
    s.beginGroup(secaoIni());
    QVariantMap v;
    for (const QString &chave : s.childKeys())
        v.insert(chave, s.value(chave));
    s.endGroup();
    // Starts from the current settings, so keys missing from the section keep their present
    // values. It applies them through setConfiguracao, which throws if the port is open and
    // refuses one.
    ConfiguracaoPorta cfg = m_cfg;
    cfg.lerIni(v);
    setConfiguracao(cfg);
}

bool TPortaLeitor::mostrarConfiguracao(QWidget *pai) { return TDialogoPortaLeitor::executar(this, pai); }

} // namespace korva::devices
