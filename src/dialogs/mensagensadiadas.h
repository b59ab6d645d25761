#pragma once
// Messages held while a save's write transaction is open and shown, in
// order, when it ends: on the embedded database an open transaction locks
// every station out, and an operator may take his time to read a message.
#include <QList>
#include <QString>

#include <utility>

namespace korva::dialogs {

class MensagensAdiadas {
public:
    struct Mensagem {
        QString texto;
        int fonte;
        bool autoFechar;
        bool grande; // the message dialog's large label
    };
    void adia() { m_adiando = true; }
    // True when the message waits instead of being shown now.
    bool guarda(const Mensagem &m)
    {
        if (m_adiando)
            m_pendentes.append(m);
        return m_adiando;
    }
    // The end of the wait: what waited, and from now on nothing waits.
    QList<Mensagem> libera()
    {
        m_adiando = false;
        return std::exchange(m_pendentes, {});
    }

private:
    bool m_adiando = false;
    QList<Mensagem> m_pendentes;
};

} // namespace korva::dialogs
