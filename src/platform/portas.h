#pragma once
// Printer ports. A port name ("PRN", "LPT1", "COM3", any other name) leads,
// through the settings key "portas/<NAME>", to a device path, a plain file or
// a raw network printer written "tcp://host:port". Without a setting the name
// itself is opened: on Windows as the device it names, elsewhere as a file
// relative to the current folder. "TSPRN" is the default system printer, fed
// through the spooler; its setting may name a printer or a ".pdf" file.
#include "db/erros.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace korva::platform {

// Raised when a port cannot be opened or written: the system's own text.
class ErroPorta : public Erro {
public:
    using Erro::Erro;
};

struct DestinoPorta {
    enum class Tipo { Arquivo, Rede, Spooler };
    Tipo tipo = Tipo::Arquivo;
    QString caminho; // Arquivo: the path; Spooler: a printer name or a .pdf file, empty for the default
    QString host;    // Rede
    quint16 porta = 0;
};

// Name of the spooled system printer.
inline QString nomePortaSpooler() { return QStringLiteral("TSPRN"); }

// Where a port name leads (the name is compared in upper case).
DestinoPorta destinoPorta(const QString &nome);

// Connect and write bound on a network printer, so that a dead printer never
// holds the screen for long.
constexpr int kTempoLimitePortaMs = 3000;

// A raw channel to a device, a file or a network printer: bytes go out as
// they are. Closing is idempotent; the destructor closes without raising.
class CanalPorta {
public:
    virtual ~CanalPorta() = default;
    virtual void escrever(const QByteArray &dados) = 0;
    virtual void fechar() = 0;
};

// Opens the port for writing. Throws ErroPorta; "TSPRN" is not a raw port
// (the spooler needs the print support of the label area).
std::unique_ptr<CanalPorta> abrirPorta(const QString &nome);

} // namespace korva::platform
