#include "devices/pacoteleitor.h"

#include "devices/avisos.h"
#include "devices/portaleitor.h"
#include "ui/protegido.h"


namespace korva::devices {

// A reader that never sends the end of a packet must not grow the buffer
// without bound: beyond this the partial packet is noise and is dropped.
static constexpr qsizetype kLimiteBuffer = 64 * 1024;

TPacoteLeitor::TPacoteLeitor(QObject *parent) : QObject(parent) {}

TPacoteLeitor::~TPacoteLeitor() { vincular(nullptr); }

void TPacoteLeitor::setInicio(const QString &inicio)
{
    m_inicio = inicio;
    m_bytesInicio = inicio.toLatin1();
}

void TPacoteLeitor::setFim(const QString &fim)
{
    m_fim = fim;
    m_bytesFim = fim.toLatin1();
}

void TPacoteLeitor::vincular(TPortaLeitor *porta)
{
    if (m_porta == porta)
        return;
    if (m_porta) {
        disconnect(m_conexao);
        if (m_porta->m_pacote == this)
            m_porta->m_pacote = nullptr;
    }
    m_porta = porta;
    if (!porta)
        return;
    if (porta->m_pacote && porta->m_pacote != this)
        porta->m_pacote->vincular(nullptr);
    porta->m_pacote = this;
    m_conexao = connect(porta, &TPortaLeitor::readyRead, this, &TPacoteLeitor::aoLerPorta);
}

void TPacoteLeitor::limpar()
{
    m_buffer.clear();
    m_iniciado = false;
}

void TPacoteLeitor::receber(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    if (m_processando)
        return;
    processar();
}

void TPacoteLeitor::processar()
{
    m_processando = true;
    m_entregando = false;
    struct Fim {
        TPacoteLeitor *p;
        ~Fim() { p->m_processando = false; }
    } fimGuarda{this};

    for (;;) {
        if (!m_iniciado) {
            if (m_bytesInicio.isEmpty()) {
                m_iniciado = true;
            } else {
                const qsizetype i = m_buffer.indexOf(m_bytesInicio);
                if (i < 0) {
                    // Keep only what may be the first part of a start string
                    // that the next read completes.
                    const qsizetype manter = m_bytesInicio.size() - 1;
                    if (m_buffer.size() > manter)
                        m_buffer.remove(0, m_buffer.size() - manter);
                    return;
                }
                m_buffer.remove(0, i + m_bytesInicio.size());
                m_iniciado = true;
            }
        }
        if (m_buffer.isEmpty())
            return;

        qsizetype fim = -1;
        if (aoVerificarFim) {
            aoVerificarFim(m_buffer, fim);
            if (!m_iniciado || m_buffer.isEmpty()) // the handler reset the framer
                continue;
        }
        qsizetype consumido = 0;
        QByteArray pacote;
        if (fim >= 0) {
            fim = qMin<qsizetype>(fim, m_buffer.size());
            pacote = m_buffer.left(fim);
            consumido = fim;
        } else if (!m_bytesFim.isEmpty()) {
            const qsizetype j = m_buffer.indexOf(m_bytesFim);
            if (j < 0) {
                if (m_buffer.size() > kLimiteBuffer)
                    limpar();
                return;
            }
            pacote = m_buffer.left(j);
            consumido = j + m_bytesFim.size();
        } else {
            pacote = m_buffer;
            consumido = m_buffer.size();
        }
        m_buffer.remove(0, consumido);
        m_iniciado = false;
        if (aoReceberPacote) {
            m_entregando = true;
            // With its size: Qt 5 would stop at a NUL byte.
            aoReceberPacote(QString::fromLatin1(pacote.constData(), int(pacote.size())));
            m_entregando = false;
        }
    }
}

void TPacoteLeitor::aoLerPorta()
{
    if (!m_porta)
        return;
    entregar(m_porta->lerTudo());
}

void TPacoteLeitor::entregar(QByteArray bytes)
{
    if (m_naPorta) {
        // An error box of this very handler is open: like any modal dialog
        // of the screen it holds the packets until it closes.
        m_buffer.append(bytes);
        return;
    }
    m_naPorta = true;
    // Straight from the event loop: nothing may escape. A packet whose
    // handler failed is gone; the ones queued behind it still go out.
    while (!ui::protegido(janelaDe(this), [&] { receber(bytes); })) {
        if (!m_entregando)
            break;
        bytes.clear();
    }
    m_naPorta = false;
}

} // namespace korva::devices
