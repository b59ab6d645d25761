/*
 * Queues packets in order and hands them to `trata` from the event loop while `pode` allows,
 * retrying every 50 ms when it refuses.
 */
#include "devices/filaleituras.h"

namespace korva::devices {

FilaLeituras::FilaLeituras(std::function<bool()> pode, std::function<void(const QString &)> trata, QObject *parent)
    : QObject(parent), m_pode(std::move(pode)), m_trata(std::move(trata))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { entrega(); });
}

void FilaLeituras::recebe(const QString &pacote)
{
    m_pacotes.append(pacote);
    // A running timer will already drain the queue, this packet included.
    if (!m_timer.isActive())
        m_timer.start(0);
}

void FilaLeituras::entrega()
{
    while (!m_pacotes.isEmpty()) {
        if (!m_pode()) {
            m_timer.start(50); // looked at again shortly: nothing else wakes the queue
            return;
        }
        m_trata(m_pacotes.takeFirst());
    }
}

} // namespace korva::devices
