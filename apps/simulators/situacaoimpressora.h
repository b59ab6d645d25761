#pragma once
// How the simulated label printers answer the host status request ("~HS"):
// the state they play, the three framed lines of the answer, and the
// request taken out of what they print.
#include <QByteArray>
#include <QString>

namespace korva::sim {

enum class EstadoImpressora { Pronta, SemPapel, Pausada, CabecaAberta, SemFita, NaoLe };

// "sem-papel", "pausada", "cabeca-aberta", "sem-fita", "nao-le"; anything
// else is a printer ready to print.
inline EstadoImpressora estadoImpressora(const QString &texto)
{
    const QString t = texto.trimmed().toLower();
    if (t == u"sem-papel")
        return EstadoImpressora::SemPapel;
    if (t == u"pausada")
        return EstadoImpressora::Pausada;
    if (t == u"cabeca-aberta")
        return EstadoImpressora::CabecaAberta;
    if (t == u"sem-fita")
        return EstadoImpressora::SemFita;
    if (t == u"nao-le")
        return EstadoImpressora::NaoLe;
    return EstadoImpressora::Pronta;
}

inline QByteArray respostaSituacao(EstadoImpressora e)
{
    const char papel = e == EstadoImpressora::SemPapel ? '1' : '0';
    const char pausa = e == EstadoImpressora::Pausada ? '1' : '0';
    const char cabeca = e == EstadoImpressora::CabecaAberta ? '1' : '0';
    const char fita = e == EstadoImpressora::SemFita ? '1' : '0';
    return QByteArray("\x02" "030,") + papel + ',' + pausa + ",1245,000,0,0,0,000,0,0,0\x03\r\n"
        + QByteArray("\x02" "001,0,") + cabeca + ',' + fita + ",0,2,6,0,00000000,1,000\x03\r\n"
        + QByteArray("\x02" "1234,0\x03\r\n");
}

// Takes the status requests out of a connection's bytes, also one split
// across two reads. Returns how many were taken out.
class FiltroPedidos {
public:
    int filtrar(QByteArray &dados)
    {
        dados.prepend(m_resto);
        m_resto.clear();
        static const QByteArray pedido("~HS");
        int n = 0;
        qsizetype i;
        while ((i = dados.indexOf(pedido)) >= 0) {
            dados.remove(i, pedido.size());
            ++n;
        }
        for (const char *parcial : {"~H", "~"}) {
            if (dados.endsWith(parcial)) {
                m_resto = parcial;
                dados.chop(m_resto.size());
                break;
            }
        }
        return n;
    }

    // What was held back as a possible request when the connection ends.
    QByteArray fim()
    {
        QByteArray r = m_resto;
        m_resto.clear();
        return r;
    }

private:
    QByteArray m_resto;
};

} // namespace korva::sim
