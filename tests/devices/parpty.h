#pragma once
// A pair of connected pseudo-terminals made by socat: one end plays the
// serial badge reader, the other is the workstation's port.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace korva::teste {

class ParPty {
public:
    ParPty()
    {
        m_socat.setProgram(QStringLiteral("socat"));
        m_socat.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                              QStringLiteral("pty,raw,echo=0,link=") + estacao(),
                              QStringLiteral("pty,raw,echo=0,link=") + leitor()});
        m_socat.start();
        if (!m_socat.waitForStarted(5000))
            qFatal("socat não iniciou");
        QElapsedTimer t;
        t.start();
        while (!(QFile::exists(estacao()) && QFile::exists(leitor())) && t.elapsed() < 5000)
            QThread::msleep(5);
        if (!QFile::exists(estacao()) || !QFile::exists(leitor()))
            qFatal("socat não criou os pseudo-terminais: %s", m_socat.readAllStandardError().constData());
    }
    ~ParPty() { encerrar(); }

    // The workstation's end (what the port opens) and the reader's end.
    QString estacao() const { return m_dir.filePath(QStringLiteral("estacao")); }
    QString leitor() const { return m_dir.filePath(QStringLiteral("leitor")); }

    // What the reader sends.
    void enviar(const QByteArray &bytes)
    {
        if (m_fdLeitor < 0)
            m_fdLeitor = ::open(QFile::encodeName(leitor()).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(m_fdLeitor >= 0);
        QCOMPARE(::write(m_fdLeitor, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }

    // The device vanishes: socat dies without cleaning up.
    void encerrar()
    {
        if (m_fdLeitor >= 0) {
            ::close(m_fdLeitor);
            m_fdLeitor = -1;
        }
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished(5000);
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    int m_fdLeitor = -1;
};

} // namespace korva::teste
