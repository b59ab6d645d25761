#pragma once
// Splits the reader's byte stream into packets: the text after the start
// string (none when empty) up to the stop string, both left out; text before
// the start string is dropped. A packet may arrive over several reads and one
// read may carry several packets; they are delivered in order, as Latin-1
// text. Without a stop string every arrival after the start is one packet.
//
// The framer keeps what it was given in its own buffer, so clearing the
// device's queues never loses bytes already handed over.
#include "devices/portaleitor.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace korva::devices {

class TPacoteLeitor : public QObject {
    Q_OBJECT
public:
    explicit TPacoteLeitor(QObject *parent = nullptr);
    ~TPacoteLeitor() override;

    QString inicio() const { return m_inicio; }
    QString fim() const { return m_fim; }
    void setInicio(const QString &inicio);
    void setFim(const QString &fim);

    // Called each time the framer looks for the end of a started packet, with
    // the bytes received after the start string. Setting `fim` (>= 0) ends the
    // packet after that many bytes; leaving it at -1 lets the stop string
    // decide. The handler may clear the port's buffers.
    std::function<void(const QByteArray &dados, qsizetype &fim)> aoVerificarFim;
    // One complete packet. What it throws is shown to the operator by the
    // port binding (or reaches the caller of receber); the packets after it
    // are still delivered.
    std::function<void(const QString &pacote)> aoReceberPacote;

    // Binds to a port: every readyRead hands the received bytes over. A null
    // port unbinds. A port has at most one framer.
    void vincular(TPortaLeitor *porta);
    TPortaLeitor *porta() const { return m_porta; }

    // Feeds bytes. Re-entrant calls (from the handlers) only queue the bytes;
    // the outer call works through them.
    void receber(const QByteArray &bytes);
    // Forgets a partial packet (the port does this when it opens).
    void limpar();
    bool processando() const { return m_processando; }
    const QByteArray &pendente() const { return m_buffer; }

private:
    void aoLerPorta();
    void entregar(QByteArray bytes);
    void processar();

    QString m_inicio;
    QString m_fim;
    QByteArray m_bytesInicio;
    QByteArray m_bytesFim;
    QByteArray m_buffer;
    bool m_iniciado = false;
    bool m_processando = false;
    bool m_entregando = false;
    bool m_naPorta = false; // inside the port's readyRead handler
    QPointer<TPortaLeitor> m_porta;
    QMetaObject::Connection m_conexao;
};

} // namespace korva::devices
