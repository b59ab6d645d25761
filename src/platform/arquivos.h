#pragma once
// Files only their owner may read: the embedded database (every table and the
// password hashes) and the files that keep secrets.
#include <QByteArray>
#include <QString>

namespace korva::platform {

// Creates the file empty and owner-only when it does not exist yet, so that it
// is never readable by others, not even for a moment. An existing file keeps
// its permissions. Returns false when it could not be created.
bool criaArquivoPrivado(const QString &caminho);

// Writes the whole file, created owner-only from the start.
bool gravaArquivoPrivado(const QString &caminho, const QByteArray &conteudo);

} // namespace korva::platform
