#pragma once
// Error types shared by every layer. The text is what the operator reads.
#include <QByteArray>
#include <QString>
#include <exception>

namespace korva {

class Erro : public std::exception {
public:
    explicit Erro(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const QString &mensagem() const noexcept { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// Raised by the database layer (engine errors, driver errors).
class ErroBanco : public Erro {
public:
    using Erro::Erro;
};

// Another connection kept the database locked for longer than the engine
// waits: nothing of the statement (or of a block) stayed written.
class ErroBancoOcupado : public ErroBanco {
public:
    using ErroBanco::ErroBanco;
};

// An update found no row: the row is gone or no longer meets the update's
// condition (another station changed it first).
class ErroRegistroAlterado : public ErroBanco {
public:
    using ErroBanco::ErroBanco;
};

// The silent abort: the message was already shown, the caller just stops.
class Abortado : public Erro {
public:
    Abortado() : Erro(QStringLiteral("Operation aborted")) {}
};

} // namespace korva
