#pragma once
// The serial port of the badge reader: a QSerialPort that keeps the settings
// under the port name the plant uses ("COM5"), opens the mapped device, and
// tells the screen before opening, after opening and after closing.
//
// A device that vanishes while open makes QSerialPort emit errorOccurred in a
// tight loop. The first real error closes the port (on the next turn of the
// event loop, never inside QSerialPort's own notification), reports it once,
// and nothing reopens it: reopening is the operator's "&Configurar".
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace korva::devices {

class TPacoteLeitor;

// The basic settings of a port, the group kept in PORT.INI.
struct ConfiguracaoPorta {
    QString porta = QStringLiteral("COM1");
    qint32 velocidade = 9600;
    QSerialPort::DataBits bitsDados = QSerialPort::Data8;
    QSerialPort::StopBits bitsParada = QSerialPort::OneStop;
    QSerialPort::Parity paridade = QSerialPort::NoParity;
    QSerialPort::FlowControl controleFluxo = QSerialPort::NoFlowControl;

    // INI spelling: Port, BaudRate ("Custom" plus CustomBaudRate for a rate
    // outside the list), StopBits, DataBits, Parity, FlowControl. Reading
    // keeps a setting whose value is missing or unknown.
    QVariantMap ini() const;
    void lerIni(const QVariantMap &valores);
    bool operator==(const ConfiguracaoPorta &) const = default;
};

class TPortaLeitor : public QObject {
    Q_OBJECT
public:
    // Design settings: "COM1", 9600 baud, 8 data bits, one stop bit, no
    // parity, no flow control.
    explicit TPortaLeitor(QObject *parent = nullptr);
    ~TPortaLeitor() override;

    QString porta() const { return m_cfg.porta; }
    qint32 velocidade() const { return m_cfg.velocidade; }
    QSerialPort::DataBits bitsDados() const { return m_cfg.bitsDados; }
    QSerialPort::StopBits bitsParada() const { return m_cfg.bitsParada; }
    QSerialPort::Parity paridade() const { return m_cfg.paridade; }
    QSerialPort::FlowControl controleFluxo() const { return m_cfg.controleFluxo; }
    const ConfiguracaoPorta &configuracao() const { return m_cfg; }

    // While the port is open a change reaches the device at once; a change
    // the device refuses raises korva::Erro. The port name takes effect at
    // the next opening.
    void setPorta(const QString &porta);
    void setVelocidade(qint32 velocidade);
    void setBitsDados(QSerialPort::DataBits bits);
    void setBitsParada(QSerialPort::StopBits bits);
    void setParidade(QSerialPort::Parity paridade);
    void setControleFluxo(QSerialPort::FlowControl fluxo);
    void setConfiguracao(const ConfiguracaoPorta &cfg); // each setting, in the order above

    bool aberta() const;
    // Runs antesAbrir, opens the device for reading and writing, runs
    // aposAbrir. Raises korva::Erro when the device cannot be opened.
    void abrir();
    // Closes when open and then runs aposFechar.
    void fechar();
    // Discards what the device holds in its input and output queues. While a
    // bound packet framer is working through the received bytes (its end
    // check calls this), what the device already received is first handed to
    // the framer, so a badge split over several reads is not cut.
    void limparBuffers(bool entrada = true, bool saida = true);
    QByteArray lerTudo();
    qint64 escrever(const QByteArray &dados);
    QString dispositivo() const; // the device path for the current port name

    // The component's own settings in an INI file: one section named after
    // objectName(), keys as in ConfiguracaoPorta::ini(). Saving returns false
    // when the file could not be written.
    bool salvarConfiguracao(const QString &arquivoIni) const;
    void carregarConfiguracao(const QString &arquivoIni);

    // The settings dialog ("&Configurar"); true when the operator confirmed.
    bool mostrarConfiguracao(QWidget *pai = nullptr);

    std::function<void()> antesAbrir;
    std::function<void()> aposAbrir;
    std::function<void()> aposFechar;

signals:
    void readyRead();
    // The device failed while open and the port was closed (once per failure).
    void falhaDispositivo(const QString &mensagem);

private:
    friend class TPacoteLeitor;
    friend struct ChamadaPorta;
    void aoErro(QSerialPort::SerialPortError erro);
    void fecharPorFalha(quint64 sessao);
    void exigir(bool ok, const QString &oque);
    QString secaoIni() const;

    QSerialPort *m_serial;
    ConfiguracaoPorta m_cfg;
    TPacoteLeitor *m_pacote = nullptr; // framer bound to this port, if any
    // Inside our own calls into QSerialPort its errors are the caller's to
    // handle; only the errors that arrive by themselves close the port.
    int m_chamadas = 0;
    bool m_falhaPendente = false;
    quint64 m_sessao = 0; // counts openings, so a late failure closes only its own
};

} // namespace korva::devices
