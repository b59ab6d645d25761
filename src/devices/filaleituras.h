#pragma once
// Reader packets wait here, in order, until the screen can take them: a read
// never lands in the middle of another one, a save, a dialog or the
// automatic classification's wait, and is never dropped.
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace korva::devices {

class FilaLeituras : public QObject {
public:
    // pode: whether a packet may be handed over now; trata: takes one packet.
    FilaLeituras(std::function<bool()> pode, std::function<void(const QString &)> trata, QObject *parent = nullptr);

    // A packet from the framer: queued, handed over from the event loop.
    void recebe(const QString &pacote);
    qsizetype pendentes() const { return m_pacotes.size(); }

private:
    void entrega();

    std::function<bool()> m_pode;
    std::function<void(const QString &)> m_trata;
    QStringList m_pacotes;
    QTimer m_timer;
};

} // namespace korva::devices
