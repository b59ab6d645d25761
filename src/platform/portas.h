#pragma once
// Printer ports. A port name ("PRN", "LPT1", "COM3", any other name) leads,
// through the settings key "portas/<NAME>", to a device path, a plain file or
// a raw network printer written "tcp://host:port". Without a setting the name
// stands for the system's device of that name (dispositivoPadrao), which must
// exist: only a setting can make a port write into a file. "TSPRN" is the
// default system printer, fed through the spooler; its setting may name a
// printer or a ".pdf" file. Port names compare without regard to case, as
// device names do on the plant's system.
#include "base/erros.h"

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
    // Arquivo: a path from the settings (created when missing); Dispositivo:
    // the device a bare name stands for (never created).
    enum class Tipo { Arquivo, Dispositivo, Rede, Spooler };
    Tipo tipo = Tipo::Arquivo;
    QString caminho; // Arquivo, Dispositivo: the path; Spooler: a printer name or a .pdf file, empty for the default
    QString host;    // Rede
    quint16 porta = 0;
};

// Name of the spooled system printer.
inline QString nomePortaSpooler() { return QStringLiteral("TSPRN"); }

// True when both names are the same port ("tsprn" is "TSPRN").
bool mesmaPorta(const QString &a, const QString &b);

// The device a port name stands for when no setting maps it. Windows: the
// name in the system's device namespace ("\\.\LPT1"), never a file of the
// current folder. Elsewhere: COMn is /dev/ttyS<n-1>, LPTn /dev/lp<n-1> and any
// other name /dev/<name>. Empty for a blank name or one that could lead out of
// the device folder.
QString dispositivoPadrao(const QString &nome);

// Where a port name leads.
DestinoPorta destinoPorta(const QString &nome);

// Connect and write bound on a network printer, so that a dead printer never
// holds the screen for long.
constexpr int kTempoLimitePortaMs = 3000;

// A raw channel to a device, a file or a network printer: bytes go out as
// they are. Closing is idempotent; the destructor closes without raising.
// Closing a network printer's channel also asks the printer whether it is
// printing (see perguntaSituacao): a printer that takes the bytes into its
// buffer and never prints them would otherwise lose the labels unseen.
class CanalPorta {
public:
    virtual ~CanalPorta() = default;
    virtual void escrever(const QByteArray &dados) = 0;
    virtual void fechar() = 0;
};

// What a label printer's answer to the host status request ("~HS") says
// stops it from printing, in words for the operator; empty when it prints
// or when the answer cannot be read (the printer is there and reading).
QString problemaNaSituacao(const QByteArray &resposta);

// Whether a network printer is asked for its status after each job: on
// unless the setting "situacao_impressora/<NAME>" is 0 (a printer that does
// not speak ZPL would print the request).
bool perguntaSituacao(const QString &nome);

// Opens the port for writing. Throws ErroPorta; "TSPRN" is not a raw port
// (the spooler needs the print support of the label area).
std::unique_ptr<CanalPorta> abrirPorta(const QString &nome);

} // namespace korva::platform
